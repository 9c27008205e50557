// D3DX maths against the documented formulas: row vectors (p' = p * M),
// row-major matrices, a left-handed world.
#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Single-precision results: a few ULPs relative, with an absolute floor for
// values that should be zero (sin(pi) is about -8.7e-8 in float).
constexpr float absoluteTolerance = 1e-6f;
constexpr float relativeTolerance = 4.0f * 1.1920929e-7f;

::testing::AssertionResult FloatsClose(float i_actual, float i_expected)
{
    const float allowed = absoluteTolerance + relativeTolerance * std::fabs(i_expected);
    if (std::fabs(i_actual - i_expected) <= allowed)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << i_actual << " is not " << i_expected;
}

::testing::AssertionResult MatricesClose(const D3DXMATRIX& i_actual, const D3DXMATRIX& i_expected)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            if (!FloatsClose(i_actual.m[row][column], i_expected.m[row][column]))
            {
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << column << ") is " << i_actual.m[row][column] << ", expected "
                       << i_expected.m[row][column];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult VectorsClose(const D3DXVECTOR3& i_actual, const D3DXVECTOR3& i_expected)
{
    if (FloatsClose(i_actual.x, i_expected.x) && FloatsClose(i_actual.y, i_expected.y)
        && FloatsClose(i_actual.z, i_expected.z))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << i_actual.x << ", " << i_actual.y << ", " << i_actual.z
                                         << ") is not (" << i_expected.x << ", " << i_expected.y << ", " << i_expected.z
                                         << ")";
}

D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& i_point, const D3DXMATRIX& i_matrix)
{
    D3DXVECTOR3 result;
    D3DXVec3TransformCoord(&result, &i_point, &i_matrix);
    return result;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}

// --- Types -----------------------------------------------------------------------

TEST(D3DXMathTypes, MatrixIsRowMajorWithNamedAndIndexedElements)
{
    D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(matrix._23, 7.0f);
    EXPECT_EQ(matrix.m[1][2], 7.0f);
    EXPECT_EQ(matrix(3, 0), 13.0f);
    const float* elements = matrix;
    EXPECT_EQ(elements[4], 5.0f);
    matrix(0, 1) = 20.0f;
    EXPECT_EQ(matrix._12, 20.0f);

    const D3DXMATRIX fromArray(elements);
    EXPECT_EQ(fromArray, matrix);
    EXPECT_NE(fromArray, Identity());
}

TEST(D3DXMathTypes, VectorOperatorsWorkComponentWise)
{
    const D3DXVECTOR3 a(1, 2, 3);
    const D3DXVECTOR3 b(4, 5, 6);
    EXPECT_EQ(a + b, D3DXVECTOR3(5, 7, 9));
    EXPECT_EQ(b - a, D3DXVECTOR3(3, 3, 3));
    EXPECT_EQ(a * 2.0f, D3DXVECTOR3(2, 4, 6));
    EXPECT_EQ(2.0f * a, D3DXVECTOR3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, D3DXVECTOR3(2, 2.5f, 3));
    EXPECT_EQ(-a, D3DXVECTOR3(-1, -2, -3));
    D3DXVECTOR3 c = a;
    c += b;
    c -= a;
    c *= 3.0f;
    c /= 3.0f;
    EXPECT_EQ(c, b);
    EXPECT_NE(c, a);

    // D3DXVECTOR3 is a D3DVECTOR and converts back and forth.
    const D3DVECTOR& base = a;
    EXPECT_EQ(D3DXVECTOR3(base), a);
    const float* components = a;
    EXPECT_EQ(components[2], 3.0f);

    EXPECT_EQ(D3DXVECTOR4(a, 1.0f) * 2.0f, D3DXVECTOR4(2, 4, 6, 2));
    EXPECT_EQ(D3DXVECTOR2(1, 2) + D3DXVECTOR2(3, 4), D3DXVECTOR2(4, 6));
}

TEST(D3DXMathTypes, MatrixOperatorsMatchTheFunctions)
{
    D3DXMATRIX rotation;
    D3DXMatrixRotationX(&rotation, 0.5f);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 1, 2, 3);

    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &rotation, &translation);
    EXPECT_EQ(rotation * translation, product);
    D3DXMATRIX accumulated = rotation;
    accumulated *= translation;
    EXPECT_EQ(accumulated, product);

    EXPECT_EQ((translation * 2.0f)(3, 1), 4.0f);
    EXPECT_EQ((2.0f * translation)(3, 1), 4.0f);
    EXPECT_EQ((translation / 2.0f)(3, 2), 1.5f);
    EXPECT_EQ((translation + translation)(0, 0), 2.0f);
    EXPECT_EQ((translation - translation)(0, 0), 0.0f);
    EXPECT_EQ((-translation)(3, 0), -1.0f);
}

TEST(D3DXMathTypes, OutputsMayBeInputs)
{
    D3DXMATRIX a;
    D3DXMatrixRotationZ(&a, 0.3f);
    D3DXMATRIX b;
    D3DXMatrixTranslation(&b, 4, 5, 6);
    const D3DXMATRIX expected = a * b;
    EXPECT_EQ(D3DXMatrixMultiply(&a, &a, &b), &a);
    EXPECT_EQ(a, expected);

    D3DXMATRIX transposed(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMatrixTranspose(&transposed, &transposed);
    EXPECT_EQ(transposed, D3DXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));

    D3DXVECTOR3 v(1, 0, 0);
    D3DXVECTOR3 w(0, 1, 0);
    D3DXVec3Cross(&v, &v, &w);
    EXPECT_EQ(v, D3DXVECTOR3(0, 0, 1));
}

// --- The game's transforms -----------------------------------------------------------

TEST(D3DXMathGame, PlayerTurnedHalfAroundUpMapsXAndZToTheirOpposites)
{
    const D3DXVECTOR3 axis(0, 1, 0);
    const D3DXVECTOR3 position(1.5f, 0.0f, -3.0f);
    D3DXQUATERNION orientation;
    EXPECT_EQ(D3DXQuaternionRotationAxis(&orientation, &axis, D3DXToRadian(180.0f)), &orientation);
    D3DXMATRIX modelToWorld;
    EXPECT_EQ(D3DXMatrixTransformation(&modelToWorld, nullptr, nullptr, nullptr, nullptr, &orientation, &position),
        &modelToWorld);

    EXPECT_TRUE(MatricesClose(modelToWorld, D3DXMATRIX(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1.5f, 0, -3, 1)));
    const struct
    {
        D3DXVECTOR3 model;
        D3DXVECTOR3 world;
    } cases[] = {
        {{0, 0, 0}, {1.5f, 0, -3}}, {{1, 2, 3}, {0.5f, 2, -6}},
        {{0, 0, 1}, {1.5f, 0, -4}},  // the model's front (+z) now faces -z
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(VectorsClose(TransformPoint(c.model, modelToWorld), c.world));
    }
}

TEST(D3DXMathGame, CameraViewIsTheTranslationByMinusItsPosition)
{
    const D3DXVECTOR3 eye(0.0f, 2.5f, -10.0f);
    D3DXMATRIX viewToWorld;
    D3DXMatrixTransformation(&viewToWorld, nullptr, nullptr, nullptr, nullptr, nullptr, &eye);
    D3DXMATRIX worldToView;
    ASSERT_NE(D3DXMatrixInverse(&worldToView, nullptr, &viewToWorld), nullptr);

    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, 0.0f, -2.5f, 10.0f);
    EXPECT_TRUE(MatricesClose(worldToView, expected));
    EXPECT_TRUE(VectorsClose(TransformPoint(D3DXVECTOR3(0, 2.5f, 0), worldToView), D3DXVECTOR3(0, 0, 10)));

    // Looking down +z with +y up from the same eye gives the same view.
    const D3DXVECTOR3 at(0.0f, 2.5f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX lookAt;
    EXPECT_EQ(D3DXMatrixLookAtLH(&lookAt, &eye, &at, &up), &lookAt);
    EXPECT_TRUE(MatricesClose(lookAt, expected));
}

TEST(D3DXMathGame, PerspectiveFovLHFollowsTheDocumentedMatrix)
{
    const float fieldOfView = D3DXToRadian(60.0f);
    const float nearPlane = 0.1f;
    const float farPlane = 100.0f;
    const float yScale = 1.7320508f;  // cot(30 degrees)
    const struct
    {
        const char* name;
        float aspect;
    } cases[] = {{"640 x 480", 640.0f / 480.0f}, {"1920 x 1080", 1920.0f / 1080.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        D3DXMATRIX projection;
        EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, c.aspect, nearPlane, farPlane), &projection);
        const float depthScale = farPlane / (farPlane - nearPlane);
        EXPECT_TRUE(MatricesClose(projection, D3DXMATRIX(yScale / c.aspect, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depthScale,
                                                  1, 0, 0, -nearPlane * depthScale, 0)));
        // Depth runs from 0 at the near plane to 1 at the far plane.
        EXPECT_TRUE(FloatsClose(TransformPoint(D3DXVECTOR3(0, 0, nearPlane), projection).z, 0.0f));
        EXPECT_TRUE(FloatsClose(TransformPoint(D3DXVECTOR3(0, 0, farPlane), projection).z, 1.0f));
        // The top edge of the field of view lands on y = 1.
        const float halfHeight = 10.0f * std::tan(fieldOfView / 2.0f);
        EXPECT_TRUE(FloatsClose(TransformPoint(D3DXVECTOR3(0, halfHeight, 10.0f), projection).y, 1.0f));
    }
}

// --- Vectors -----------------------------------------------------------------------------

TEST(D3DXMathVectors, NormalizeGivesUnitLengthAndKeepsZeroAtZero)
{
    const float halfRoot2 = 0.70710678f;
    const struct
    {
        D3DXVECTOR3 input;
        D3DXVECTOR3 expected;
    } cases[] = {
        {{0, -2, 0}, {0, -1, 0}},
        {{1, -1, 0}, {halfRoot2, -halfRoot2, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-0.0f, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        D3DXVECTOR3 result(7, 7, 7);
        EXPECT_EQ(D3DXVec3Normalize(&result, &c.input), &result);
        EXPECT_FALSE(std::isnan(result.x) || std::isnan(result.y) || std::isnan(result.z));
        EXPECT_TRUE(VectorsClose(result, c.expected));
    }
}

TEST(D3DXMathVectors, LengthDotCrossAndTransforms)
{
    const D3DXVECTOR3 a(1, 2, 2);
    const D3DXVECTOR3 b(-2, 0, 1);
    EXPECT_EQ(D3DXVec3Length(&a), 3.0f);
    EXPECT_EQ(D3DXVec3Dot(&a, &b), 0.0f);
    D3DXVECTOR3 cross;
    EXPECT_EQ(D3DXVec3Cross(&cross, &a, &b), &cross);
    EXPECT_EQ(cross, D3DXVECTOR3(2, -5, 4));

    // Left-handed: x cross y is z.
    const D3DXVECTOR3 x(1, 0, 0);
    const D3DXVECTOR3 y(0, 1, 0);
    EXPECT_EQ(*D3DXVec3Cross(&cross, &x, &y), D3DXVECTOR3(0, 0, 1));

    D3DXMATRIX moveAndScale;
    D3DXMatrixScaling(&moveAndScale, 2, 3, 4);
    moveAndScale._41 = 10;
    D3DXVECTOR3 transformed;
    EXPECT_EQ(D3DXVec3TransformNormal(&transformed, &a, &moveAndScale), &transformed);
    EXPECT_EQ(transformed, D3DXVECTOR3(2, 6, 8));  // directions ignore the translation
    EXPECT_EQ(D3DXVec3TransformCoord(&transformed, &a, &moveAndScale), &transformed);
    EXPECT_EQ(transformed, D3DXVECTOR3(12, 6, 8));

    // TransformCoord divides by w.
    D3DXMATRIX homogeneous = Identity();
    homogeneous._44 = 2.0f;
    EXPECT_EQ(TransformPoint(a, homogeneous), D3DXVECTOR3(0.5f, 1, 1));
}

// --- Rotations and quaternions ---------------------------------------------------------------

TEST(D3DXMathRotations, QuaternionMatricesMatchTheAxisRotations)
{
    typedef D3DXMATRIX* (*RotationFunction)(D3DXMATRIX*, FLOAT);
    const struct
    {
        const char* name;
        D3DXVECTOR3 axis;
        RotationFunction rotate;
    } axes[] = {
        {"x", {1, 0, 0}, D3DXMatrixRotationX},
        {"y", {0, 1, 0}, D3DXMatrixRotationY},
        {"z", {0, 0, 1}, D3DXMatrixRotationZ},
        {"y, unnormalised axis", {0, 5, 0}, D3DXMatrixRotationY},
    };
    const float angles[] = {0.0f, 0.25f, D3DXToRadian(90.0f), D3DXToRadian(180.0f), -2.0f};
    for (const auto& axis : axes)
    {
        for (float angle : angles)
        {
            SCOPED_TRACE(::testing::Message() << axis.name << ", angle " << angle);
            D3DXQUATERNION quaternion;
            D3DXQuaternionRotationAxis(&quaternion, &axis.axis, angle);
            D3DXMATRIX fromQuaternion;
            EXPECT_EQ(D3DXMatrixRotationQuaternion(&fromQuaternion, &quaternion), &fromQuaternion);
            D3DXMATRIX expected;
            EXPECT_EQ(axis.rotate(&expected, angle), &expected);
            EXPECT_TRUE(MatricesClose(fromQuaternion, expected));
        }
    }

    // Left-handed, clockwise looking down the axis towards the origin: 90
    // degrees about y takes +x to -z, about x takes +y to +z, about z +x to +y.
    D3DXMATRIX rotation;
    EXPECT_TRUE(VectorsClose(
        TransformPoint(D3DXVECTOR3(1, 0, 0), *D3DXMatrixRotationY(&rotation, D3DX_PI / 2)), D3DXVECTOR3(0, 0, -1)));
    EXPECT_TRUE(VectorsClose(
        TransformPoint(D3DXVECTOR3(0, 1, 0), *D3DXMatrixRotationX(&rotation, D3DX_PI / 2)), D3DXVECTOR3(0, 0, 1)));
    EXPECT_TRUE(VectorsClose(
        TransformPoint(D3DXVECTOR3(1, 0, 0), *D3DXMatrixRotationZ(&rotation, D3DX_PI / 2)), D3DXVECTOR3(0, 1, 0)));
}

TEST(D3DXMathRotations, QuaternionProductRotatesByTheFirstThenTheSecond)
{
    const D3DXVECTOR3 axisX(1, 0, 0);
    const D3DXVECTOR3 axisY(0, 1, 0);
    D3DXQUATERNION first;
    D3DXQUATERNION second;
    D3DXQuaternionRotationAxis(&first, &axisX, 0.7f);
    D3DXQuaternionRotationAxis(&second, &axisY, -1.1f);
    D3DXQUATERNION product;
    EXPECT_EQ(D3DXQuaternionMultiply(&product, &first, &second), &product);

    D3DXMATRIX firstMatrix, secondMatrix, productMatrix;
    D3DXMatrixRotationQuaternion(&firstMatrix, &first);
    D3DXMatrixRotationQuaternion(&secondMatrix, &second);
    D3DXMatrixRotationQuaternion(&productMatrix, &product);
    EXPECT_TRUE(MatricesClose(productMatrix, firstMatrix * secondMatrix));
    EXPECT_EQ(first * second, product);
}

TEST(D3DXMathRotations, QuaternionIdentityAndNormalize)
{
    D3DXQUATERNION quaternion(1, 2, 3, 4);
    EXPECT_EQ(D3DXQuaternionIdentity(&quaternion), &quaternion);
    EXPECT_EQ(quaternion, D3DXQUATERNION(0, 0, 0, 1));

    const D3DXQUATERNION input(0, 3, 0, 4);
    D3DXQUATERNION normalized;
    EXPECT_EQ(D3DXQuaternionNormalize(&normalized, &input), &normalized);
    EXPECT_TRUE(FloatsClose(normalized.y, 0.6f));
    EXPECT_TRUE(FloatsClose(normalized.w, 0.8f));

    const D3DXQUATERNION zero(0, 0, 0, 0);
    D3DXQuaternionNormalize(&normalized, &zero);
    EXPECT_EQ(normalized, zero);
}

// --- Inverse and the full transformation ---------------------------------------------------------

TEST(D3DXMathMatrices, InverseUndoesTheMatrixAndRefusesSingularOnes)
{
    D3DXMATRIX rotation, scaling, translation;
    D3DXMatrixRotationY(&rotation, 0.8f);
    D3DXMatrixScaling(&scaling, 2.0f, 0.5f, 4.0f);
    D3DXMatrixTranslation(&translation, 3.0f, -1.0f, 7.0f);
    const D3DXMATRIX matrix = scaling * rotation * translation;

    D3DXMATRIX inverse;
    float determinant = 0.0f;
    EXPECT_EQ(D3DXMatrixInverse(&inverse, &determinant, &matrix), &inverse);
    EXPECT_TRUE(FloatsClose(determinant, 4.0f));
    EXPECT_TRUE(MatricesClose(matrix * inverse, Identity()));
    EXPECT_TRUE(FloatsClose(D3DXMatrixDeterminant(&matrix), 4.0f));

    D3DXMATRIX singular;
    D3DXMatrixScaling(&singular, 1.0f, 0.0f, 1.0f);
    D3DXMATRIX untouched = Identity();
    determinant = 5.0f;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &determinant, &singular), nullptr);
    // D3DX leaves the determinant as it was when there is no inverse.
    EXPECT_EQ(determinant, 5.0f);
    EXPECT_EQ(untouched, Identity());
}

TEST(D3DXMathMatrices, TransformationComposesItsPartsInTheDocumentedOrder)
{
    const D3DXVECTOR3 scalingCenter(1, 2, 3);
    const D3DXVECTOR3 scaling(2, 3, 0.5f);
    const D3DXVECTOR3 rotationCenter(-1, 0, 2);
    const D3DXVECTOR3 translation(5, -6, 7);
    const D3DXVECTOR3 axisA(1, 1, 0);
    const D3DXVECTOR3 axisB(0, 1, 1);
    D3DXQUATERNION scalingRotation, rotation;
    D3DXQuaternionRotationAxis(&scalingRotation, &axisA, 0.6f);
    D3DXQuaternionRotationAxis(&rotation, &axisB, -1.2f);

    // Msc^-1 * Msr^-1 * Ms * Msr * Msc * Mrc^-1 * Mr * Mrc * Mt
    D3DXMATRIX msc, mscInverse, msr, msrInverse, ms, mrc, mrcInverse, mr, mt;
    D3DXMatrixTranslation(&msc, scalingCenter.x, scalingCenter.y, scalingCenter.z);
    D3DXMatrixTranslation(&mscInverse, -scalingCenter.x, -scalingCenter.y, -scalingCenter.z);
    D3DXMatrixRotationQuaternion(&msr, &scalingRotation);
    D3DXMatrixTranspose(&msrInverse, &msr);
    D3DXMatrixScaling(&ms, scaling.x, scaling.y, scaling.z);
    D3DXMatrixTranslation(&mrc, rotationCenter.x, rotationCenter.y, rotationCenter.z);
    D3DXMatrixTranslation(&mrcInverse, -rotationCenter.x, -rotationCenter.y, -rotationCenter.z);
    D3DXMatrixRotationQuaternion(&mr, &rotation);
    D3DXMatrixTranslation(&mt, translation.x, translation.y, translation.z);

    const struct
    {
        const char* name;
        const D3DXVECTOR3* scalingCenter;
        const D3DXQUATERNION* scalingRotation;
        const D3DXVECTOR3* scaling;
        const D3DXVECTOR3* rotationCenter;
        const D3DXQUATERNION* rotation;
        const D3DXVECTOR3* translation;
        D3DXMATRIX expected;
    } cases[] = {
        {"everything", &scalingCenter, &scalingRotation, &scaling, &rotationCenter, &rotation, &translation,
            mscInverse * msrInverse * ms * msr * msc * mrcInverse * mr * mrc * mt},
        {"nothing", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Identity()},
        {"scaling only", nullptr, nullptr, &scaling, nullptr, nullptr, nullptr, ms},
        {"scaling about a centre", &scalingCenter, nullptr, &scaling, nullptr, nullptr, nullptr, mscInverse * ms * msc},
        {"rotation about a centre, then translation", nullptr, nullptr, nullptr, &rotationCenter, &rotation,
            &translation, mrcInverse * mr * mrc * mt},
        {"centres without what they centre", &scalingCenter, &scalingRotation, nullptr, &rotationCenter, nullptr,
            nullptr, Identity()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        D3DXMATRIX result;
        D3DXMatrixTransformation(
            &result, c.scalingCenter, c.scalingRotation, c.scaling, c.rotationCenter, c.rotation, c.translation);
        EXPECT_TRUE(MatricesClose(result, c.expected));
    }
}

TEST(D3DXMathMatrices, IdentityAndItsTest)
{
    D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_FALSE(D3DXMatrixIsIdentity(&matrix));
    EXPECT_EQ(D3DXMatrixIdentity(&matrix), &matrix);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&matrix));
    EXPECT_EQ(D3DXToRadian(180.0f), D3DX_PI);
    EXPECT_TRUE(FloatsClose(D3DXToDegree(D3DX_PI / 2), 90.0f));
}
}
