// Vector, quaternion and matrix functions: row vectors (p' = p * M), row-major
// matrices, a left-handed world. Results are computed in single precision,
// except the inverse, which is worked out in double and rounded once.
#include <d3dx9.h>

#include <cmath>

namespace
{
// Sines, cosines and tangents in double, rounded once to float: the C
// libraries' single-precision functions differ in the last bit from one
// system to the next, and the game's frames on Windows and Linux must not.
FLOAT Sine(FLOAT i_angle)
{
    return static_cast<FLOAT>(std::sin(static_cast<double>(i_angle)));
}

FLOAT Cosine(FLOAT i_angle)
{
    return static_cast<FLOAT>(std::cos(static_cast<double>(i_angle)));
}

FLOAT Tangent(FLOAT i_angle)
{
    return static_cast<FLOAT>(std::tan(static_cast<double>(i_angle)));
}

D3DXMATRIX MakeIdentity()
{
    return D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

D3DXMATRIX MakeTranslation(const D3DXVECTOR3& i_offset)
{
    D3DXMATRIX translation = MakeIdentity();
    translation._41 = i_offset.x;
    translation._42 = i_offset.y;
    translation._43 = i_offset.z;
    return translation;
}

// The 3x3 minors of the 4x4 cofactor expansion, in double.
double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Cofactor of element (row, column).
double Cofactor(const D3DXMATRIX& i_matrix, int i_row, int i_column)
{
    double minor[9];
    int index = 0;
    for (int row = 0; row < 4; ++row)
    {
        if (row == i_row)
        {
            continue;
        }
        for (int column = 0; column < 4; ++column)
        {
            if (column == i_column)
            {
                continue;
            }
            minor[index++] = i_matrix.m[row][column];
        }
    }
    const double value =
        Determinant3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    return ((i_row + i_column) % 2 == 0) ? value : -value;
}
}

// --- Vectors -------------------------------------------------------------------
FLOAT D3DXVec3LengthSq(const D3DXVECTOR3* pV)
{
    return pV->x * pV->x + pV->y * pV->y + pV->z * pV->z;
}

FLOAT D3DXVec3Length(const D3DXVECTOR3* pV)
{
    return std::sqrt(D3DXVec3LengthSq(pV));
}

FLOAT D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2)
{
    const D3DXVECTOR3 cross(
        pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z, pV1->x * pV2->y - pV1->y * pV2->x);
    *pOut = cross;
    return pOut;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV)
{
    const FLOAT length = D3DXVec3Length(pV);
    if (length == 0.0f)
    {
        // A direction of no length stays zero rather than turning into NaNs.
        *pOut = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return pOut;
    }
    *pOut = D3DXVECTOR3(pV->x / length, pV->y / length, pV->z / length);
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    const D3DXVECTOR3 v = *pV;
    const FLOAT w = v.x * pM->_14 + v.y * pM->_24 + v.z * pM->_34 + pM->_44;
    const FLOAT x = v.x * pM->_11 + v.y * pM->_21 + v.z * pM->_31 + pM->_41;
    const FLOAT y = v.x * pM->_12 + v.y * pM->_22 + v.z * pM->_32 + pM->_42;
    const FLOAT z = v.x * pM->_13 + v.y * pM->_23 + v.z * pM->_33 + pM->_43;
    *pOut = D3DXVECTOR3(x / w, y / w, z / w);
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM)
{
    const D3DXVECTOR3 v = *pV;
    *pOut = D3DXVECTOR3(v.x * pM->_11 + v.y * pM->_21 + v.z * pM->_31, v.x * pM->_12 + v.y * pM->_22 + v.z * pM->_32,
        v.x * pM->_13 + v.y * pM->_23 + v.z * pM->_33);
    return pOut;
}

// --- Quaternions ---------------------------------------------------------------
D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut)
{
    *pOut = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ)
{
    const FLOAT length = std::sqrt(pQ->x * pQ->x + pQ->y * pQ->y + pQ->z * pQ->z + pQ->w * pQ->w);
    if (length == 0.0f)
    {
        *pOut = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
        return pOut;
    }
    *pOut = D3DXQUATERNION(pQ->x / length, pQ->y / length, pQ->z / length, pQ->w / length);
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2)
{
    // The product q2 * q1: rotating by the result rotates by q1, then by q2.
    const D3DXQUATERNION a = *pQ2;
    const D3DXQUATERNION b = *pQ1;
    *pOut = D3DXQUATERNION(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    return pOut;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV, FLOAT Angle)
{
    D3DXVECTOR3 axis;
    D3DXVec3Normalize(&axis, pV);
    const FLOAT halfSine = Sine(Angle / 2.0f);
    *pOut = D3DXQUATERNION(axis.x * halfSine, axis.y * halfSine, axis.z * halfSine, Cosine(Angle / 2.0f));
    return pOut;
}

// --- Matrices ------------------------------------------------------------------
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut)
{
    *pOut = MakeIdentity();
    return pOut;
}

BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM)
{
    return (*pM == MakeIdentity()) ? TRUE : FALSE;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2)
{
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            product.m[row][column] = pM1->m[row][0] * pM2->m[0][column] + pM1->m[row][1] * pM2->m[1][column]
                                     + pM1->m[row][2] * pM2->m[2][column] + pM1->m[row][3] * pM2->m[3][column];
        }
    }
    *pOut = product;
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM)
{
    D3DXMATRIX transposed;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            transposed.m[row][column] = pM->m[column][row];
        }
    }
    *pOut = transposed;
    return pOut;
}

FLOAT D3DXMatrixDeterminant(const D3DXMATRIX* pM)
{
    double determinant = 0.0;
    for (int column = 0; column < 4; ++column)
    {
        determinant += pM->m[0][column] * Cofactor(*pM, 0, column);
    }
    return static_cast<FLOAT>(determinant);
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM)
{
    double cofactors[4][4];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            cofactors[row][column] = Cofactor(*pM, row, column);
        }
    }

    double determinant = 0.0;
    for (int column = 0; column < 4; ++column)
    {
        determinant += pM->m[0][column] * cofactors[0][column];
    }
    // Without an inverse, D3DX writes neither the matrix nor the determinant.
    if (determinant == 0.0 || !std::isfinite(determinant))
    {
        return nullptr;
    }
    if (pDeterminant)
    {
        *pDeterminant = static_cast<FLOAT>(determinant);
    }

    // The inverse is the adjugate (transposed cofactors) over the determinant.
    D3DXMATRIX inverse;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            inverse.m[row][column] = static_cast<FLOAT>(cofactors[column][row] / determinant);
        }
    }
    *pOut = inverse;
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z)
{
    *pOut = MakeTranslation(D3DXVECTOR3(x, y, z));
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz)
{
    *pOut = MakeIdentity();
    pOut->_11 = sx;
    pOut->_22 = sy;
    pOut->_33 = sz;
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle)
{
    const FLOAT c = Cosine(Angle);
    const FLOAT s = Sine(Angle);
    *pOut = MakeIdentity();
    pOut->_22 = c;
    pOut->_23 = s;
    pOut->_32 = -s;
    pOut->_33 = c;
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle)
{
    const FLOAT c = Cosine(Angle);
    const FLOAT s = Sine(Angle);
    *pOut = MakeIdentity();
    pOut->_11 = c;
    pOut->_13 = -s;
    pOut->_31 = s;
    pOut->_33 = c;
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle)
{
    const FLOAT c = Cosine(Angle);
    const FLOAT s = Sine(Angle);
    *pOut = MakeIdentity();
    pOut->_11 = c;
    pOut->_12 = s;
    pOut->_21 = -s;
    pOut->_22 = c;
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ)
{
    const D3DXQUATERNION q = *pQ;
    *pOut = MakeIdentity();
    pOut->_11 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    pOut->_12 = 2.0f * (q.x * q.y + q.z * q.w);
    pOut->_13 = 2.0f * (q.x * q.z - q.y * q.w);
    pOut->_21 = 2.0f * (q.x * q.y - q.z * q.w);
    pOut->_22 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    pOut->_23 = 2.0f * (q.y * q.z + q.x * q.w);
    pOut->_31 = 2.0f * (q.x * q.z + q.y * q.w);
    pOut->_32 = 2.0f * (q.y * q.z - q.x * q.w);
    pOut->_33 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn, FLOAT zf)
{
    const FLOAT yScale = 1.0f / Tangent(fovy / 2.0f);
    const FLOAT xScale = yScale / Aspect;
    const FLOAT depthScale = zf / (zf - zn);
    *pOut = D3DXMATRIX(xScale, 0.0f, 0.0f, 0.0f, 0.0f, yScale, 0.0f, 0.0f, 0.0f, 0.0f, depthScale, 1.0f, 0.0f, 0.0f,
        -zn * depthScale, 0.0f);
    return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(
    D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt, const D3DXVECTOR3* pUp)
{
    const D3DXVECTOR3 eye = *pEye;
    D3DXVECTOR3 zAxis = *pAt - eye;
    D3DXVec3Normalize(&zAxis, &zAxis);
    D3DXVECTOR3 xAxis;
    D3DXVec3Cross(&xAxis, pUp, &zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    D3DXVECTOR3 yAxis;
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
    *pOut = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0.0f, xAxis.y, yAxis.y, zAxis.y, 0.0f, xAxis.z, yAxis.z, zAxis.z,
        0.0f, -D3DXVec3Dot(&xAxis, &eye), -D3DXVec3Dot(&yAxis, &eye), -D3DXVec3Dot(&zAxis, &eye), 1.0f);
    return pOut;
}

D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* pOut, const D3DXVECTOR3* pScalingCenter,
    const D3DXQUATERNION* pScalingRotation, const D3DXVECTOR3* pScaling, const D3DXVECTOR3* pRotationCenter,
    const D3DXQUATERNION* pRotation, const D3DXVECTOR3* pTranslation)
{
    // Scaling about the scaling centre along the axes of the scaling rotation,
    // then rotation about the rotation centre, then translation.
    D3DXMATRIX result = MakeIdentity();

    if (pScaling)
    {
        D3DXMATRIX scalingCenter = MakeIdentity();
        D3DXMATRIX scalingCenterInverse = MakeIdentity();
        if (pScalingCenter)
        {
            scalingCenter = MakeTranslation(*pScalingCenter);
            scalingCenterInverse = MakeTranslation(-D3DXVECTOR3(*pScalingCenter));
        }
        D3DXMATRIX scalingRotation = MakeIdentity();
        D3DXMATRIX scalingRotationInverse = MakeIdentity();
        if (pScalingRotation)
        {
            // D3DX takes the rotation of the conjugate quaternion as Msr^-1:
            // the inverse for a unit quaternion, and what D3DX gives for any other.
            const D3DXQUATERNION conjugate(
                -pScalingRotation->x, -pScalingRotation->y, -pScalingRotation->z, pScalingRotation->w);
            D3DXMatrixRotationQuaternion(&scalingRotation, pScalingRotation);
            D3DXMatrixRotationQuaternion(&scalingRotationInverse, &conjugate);
        }
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, pScaling->x, pScaling->y, pScaling->z);
        result = scalingCenterInverse * scalingRotationInverse * scaling * scalingRotation * scalingCenter;
    }

    if (pRotation)
    {
        D3DXMATRIX rotation;
        D3DXMatrixRotationQuaternion(&rotation, pRotation);
        if (pRotationCenter)
        {
            result *= MakeTranslation(-D3DXVECTOR3(*pRotationCenter));
            result *= rotation;
            result *= MakeTranslation(*pRotationCenter);
        }
        else
        {
            result *= rotation;
        }
    }

    if (pTranslation)
    {
        // A translation only adds to the last row.
        result._41 += pTranslation->x;
        result._42 += pTranslation->y;
        result._43 += pTranslation->z;
    }

    *pOut = result;
    return pOut;
}
