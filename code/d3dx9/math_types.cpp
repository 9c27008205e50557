// Constructors and operators of the D3DX vector, quaternion and matrix types.
#include <d3dx9.h>

#include <cstring>

// --- D3DXVECTOR2 ---------------------------------------------------------------
D3DXVECTOR2::D3DXVECTOR2(const FLOAT* i_values) : x(i_values[0]), y(i_values[1])
{
}
D3DXVECTOR2::D3DXVECTOR2(FLOAT i_x, FLOAT i_y) : x(i_x), y(i_y)
{
}

D3DXVECTOR2::operator FLOAT*()
{
    return &x;
}
D3DXVECTOR2::operator const FLOAT*() const
{
    return &x;
}

D3DXVECTOR2& D3DXVECTOR2::operator+=(const D3DXVECTOR2& i_other)
{
    x += i_other.x;
    y += i_other.y;
    return *this;
}
D3DXVECTOR2& D3DXVECTOR2::operator-=(const D3DXVECTOR2& i_other)
{
    x -= i_other.x;
    y -= i_other.y;
    return *this;
}
D3DXVECTOR2& D3DXVECTOR2::operator*=(FLOAT i_scale)
{
    x *= i_scale;
    y *= i_scale;
    return *this;
}
D3DXVECTOR2& D3DXVECTOR2::operator/=(FLOAT i_divisor)
{
    const FLOAT inverse = 1.0f / i_divisor;
    return *this *= inverse;
}
D3DXVECTOR2 D3DXVECTOR2::operator+() const
{
    return *this;
}
D3DXVECTOR2 D3DXVECTOR2::operator-() const
{
    return D3DXVECTOR2(-x, -y);
}
D3DXVECTOR2 D3DXVECTOR2::operator+(const D3DXVECTOR2& i_other) const
{
    return D3DXVECTOR2(*this) += i_other;
}
D3DXVECTOR2 D3DXVECTOR2::operator-(const D3DXVECTOR2& i_other) const
{
    return D3DXVECTOR2(*this) -= i_other;
}
D3DXVECTOR2 D3DXVECTOR2::operator*(FLOAT i_scale) const
{
    return D3DXVECTOR2(*this) *= i_scale;
}
D3DXVECTOR2 D3DXVECTOR2::operator/(FLOAT i_divisor) const
{
    return D3DXVECTOR2(*this) /= i_divisor;
}
D3DXVECTOR2 operator*(FLOAT i_scale, const D3DXVECTOR2& i_vector)
{
    return i_vector * i_scale;
}
bool D3DXVECTOR2::operator==(const D3DXVECTOR2& i_other) const
{
    return x == i_other.x && y == i_other.y;
}
bool D3DXVECTOR2::operator!=(const D3DXVECTOR2& i_other) const
{
    return !(*this == i_other);
}

// --- D3DXVECTOR3 ---------------------------------------------------------------
D3DXVECTOR3::D3DXVECTOR3(const FLOAT* i_values)
{
    x = i_values[0];
    y = i_values[1];
    z = i_values[2];
}
D3DXVECTOR3::D3DXVECTOR3(const D3DVECTOR& i_vector)
{
    x = i_vector.x;
    y = i_vector.y;
    z = i_vector.z;
}
D3DXVECTOR3::D3DXVECTOR3(FLOAT i_x, FLOAT i_y, FLOAT i_z)
{
    x = i_x;
    y = i_y;
    z = i_z;
}

D3DXVECTOR3::operator FLOAT*()
{
    return &x;
}
D3DXVECTOR3::operator const FLOAT*() const
{
    return &x;
}

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& i_other)
{
    x += i_other.x;
    y += i_other.y;
    z += i_other.z;
    return *this;
}
D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& i_other)
{
    x -= i_other.x;
    y -= i_other.y;
    z -= i_other.z;
    return *this;
}
D3DXVECTOR3& D3DXVECTOR3::operator*=(FLOAT i_scale)
{
    x *= i_scale;
    y *= i_scale;
    z *= i_scale;
    return *this;
}
D3DXVECTOR3& D3DXVECTOR3::operator/=(FLOAT i_divisor)
{
    const FLOAT inverse = 1.0f / i_divisor;
    return *this *= inverse;
}
D3DXVECTOR3 D3DXVECTOR3::operator+() const
{
    return *this;
}
D3DXVECTOR3 D3DXVECTOR3::operator-() const
{
    return D3DXVECTOR3(-x, -y, -z);
}
D3DXVECTOR3 D3DXVECTOR3::operator+(const D3DXVECTOR3& i_other) const
{
    return D3DXVECTOR3(*this) += i_other;
}
D3DXVECTOR3 D3DXVECTOR3::operator-(const D3DXVECTOR3& i_other) const
{
    return D3DXVECTOR3(*this) -= i_other;
}
D3DXVECTOR3 D3DXVECTOR3::operator*(FLOAT i_scale) const
{
    return D3DXVECTOR3(*this) *= i_scale;
}
D3DXVECTOR3 D3DXVECTOR3::operator/(FLOAT i_divisor) const
{
    return D3DXVECTOR3(*this) /= i_divisor;
}
D3DXVECTOR3 operator*(FLOAT i_scale, const D3DXVECTOR3& i_vector)
{
    return i_vector * i_scale;
}
bool D3DXVECTOR3::operator==(const D3DXVECTOR3& i_other) const
{
    return x == i_other.x && y == i_other.y && z == i_other.z;
}
bool D3DXVECTOR3::operator!=(const D3DXVECTOR3& i_other) const
{
    return !(*this == i_other);
}

// --- D3DXVECTOR4 ---------------------------------------------------------------
D3DXVECTOR4::D3DXVECTOR4(const FLOAT* i_values) : x(i_values[0]), y(i_values[1]), z(i_values[2]), w(i_values[3])
{
}
D3DXVECTOR4::D3DXVECTOR4(const D3DVECTOR& i_xyz, FLOAT i_w) : x(i_xyz.x), y(i_xyz.y), z(i_xyz.z), w(i_w)
{
}
D3DXVECTOR4::D3DXVECTOR4(FLOAT i_x, FLOAT i_y, FLOAT i_z, FLOAT i_w) : x(i_x), y(i_y), z(i_z), w(i_w)
{
}

D3DXVECTOR4::operator FLOAT*()
{
    return &x;
}
D3DXVECTOR4::operator const FLOAT*() const
{
    return &x;
}

D3DXVECTOR4& D3DXVECTOR4::operator+=(const D3DXVECTOR4& i_other)
{
    x += i_other.x;
    y += i_other.y;
    z += i_other.z;
    w += i_other.w;
    return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator-=(const D3DXVECTOR4& i_other)
{
    x -= i_other.x;
    y -= i_other.y;
    z -= i_other.z;
    w -= i_other.w;
    return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator*=(FLOAT i_scale)
{
    x *= i_scale;
    y *= i_scale;
    z *= i_scale;
    w *= i_scale;
    return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator/=(FLOAT i_divisor)
{
    const FLOAT inverse = 1.0f / i_divisor;
    return *this *= inverse;
}
D3DXVECTOR4 D3DXVECTOR4::operator+() const
{
    return *this;
}
D3DXVECTOR4 D3DXVECTOR4::operator-() const
{
    return D3DXVECTOR4(-x, -y, -z, -w);
}
D3DXVECTOR4 D3DXVECTOR4::operator+(const D3DXVECTOR4& i_other) const
{
    return D3DXVECTOR4(*this) += i_other;
}
D3DXVECTOR4 D3DXVECTOR4::operator-(const D3DXVECTOR4& i_other) const
{
    return D3DXVECTOR4(*this) -= i_other;
}
D3DXVECTOR4 D3DXVECTOR4::operator*(FLOAT i_scale) const
{
    return D3DXVECTOR4(*this) *= i_scale;
}
D3DXVECTOR4 D3DXVECTOR4::operator/(FLOAT i_divisor) const
{
    return D3DXVECTOR4(*this) /= i_divisor;
}
D3DXVECTOR4 operator*(FLOAT i_scale, const D3DXVECTOR4& i_vector)
{
    return i_vector * i_scale;
}
bool D3DXVECTOR4::operator==(const D3DXVECTOR4& i_other) const
{
    return x == i_other.x && y == i_other.y && z == i_other.z && w == i_other.w;
}
bool D3DXVECTOR4::operator!=(const D3DXVECTOR4& i_other) const
{
    return !(*this == i_other);
}

// --- D3DXMATRIX ----------------------------------------------------------------
D3DXMATRIX::D3DXMATRIX(const FLOAT* i_values)
{
    std::memcpy(&_11, i_values, sizeof(D3DMATRIX));
}
D3DXMATRIX::D3DXMATRIX(const D3DMATRIX& i_matrix) : D3DMATRIX(i_matrix)
{
}
D3DXMATRIX::D3DXMATRIX(FLOAT i_11, FLOAT i_12, FLOAT i_13, FLOAT i_14, FLOAT i_21, FLOAT i_22, FLOAT i_23, FLOAT i_24,
    FLOAT i_31, FLOAT i_32, FLOAT i_33, FLOAT i_34, FLOAT i_41, FLOAT i_42, FLOAT i_43, FLOAT i_44)
{
    _11 = i_11;
    _12 = i_12;
    _13 = i_13;
    _14 = i_14;
    _21 = i_21;
    _22 = i_22;
    _23 = i_23;
    _24 = i_24;
    _31 = i_31;
    _32 = i_32;
    _33 = i_33;
    _34 = i_34;
    _41 = i_41;
    _42 = i_42;
    _43 = i_43;
    _44 = i_44;
}

FLOAT& D3DXMATRIX::operator()(UINT i_row, UINT i_column)
{
    return m[i_row][i_column];
}
FLOAT D3DXMATRIX::operator()(UINT i_row, UINT i_column) const
{
    return m[i_row][i_column];
}

D3DXMATRIX::operator FLOAT*()
{
    return &_11;
}
D3DXMATRIX::operator const FLOAT*() const
{
    return &_11;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& i_other)
{
    D3DXMatrixMultiply(this, this, &i_other);
    return *this;
}
D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& i_other)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            m[row][column] += i_other.m[row][column];
        }
    }
    return *this;
}
D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& i_other)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            m[row][column] -= i_other.m[row][column];
        }
    }
    return *this;
}
D3DXMATRIX& D3DXMATRIX::operator*=(FLOAT i_scale)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            m[row][column] *= i_scale;
        }
    }
    return *this;
}
D3DXMATRIX& D3DXMATRIX::operator/=(FLOAT i_divisor)
{
    const FLOAT inverse = 1.0f / i_divisor;
    return *this *= inverse;
}
D3DXMATRIX D3DXMATRIX::operator+() const
{
    return *this;
}
D3DXMATRIX D3DXMATRIX::operator-() const
{
    return D3DXMATRIX(*this) *= -1.0f;
}
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& i_other) const
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, this, &i_other);
    return product;
}
D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& i_other) const
{
    return D3DXMATRIX(*this) += i_other;
}
D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& i_other) const
{
    return D3DXMATRIX(*this) -= i_other;
}
D3DXMATRIX D3DXMATRIX::operator*(FLOAT i_scale) const
{
    return D3DXMATRIX(*this) *= i_scale;
}
D3DXMATRIX D3DXMATRIX::operator/(FLOAT i_divisor) const
{
    return D3DXMATRIX(*this) /= i_divisor;
}
D3DXMATRIX operator*(FLOAT i_scale, const D3DXMATRIX& i_matrix)
{
    return i_matrix * i_scale;
}
bool D3DXMATRIX::operator==(const D3DXMATRIX& i_other) const
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            if (m[row][column] != i_other.m[row][column])
            {
                return false;
            }
        }
    }
    return true;
}
bool D3DXMATRIX::operator!=(const D3DXMATRIX& i_other) const
{
    return !(*this == i_other);
}

// --- D3DXQUATERNION ------------------------------------------------------------
D3DXQUATERNION::D3DXQUATERNION(const FLOAT* i_values) : x(i_values[0]), y(i_values[1]), z(i_values[2]), w(i_values[3])
{
}
D3DXQUATERNION::D3DXQUATERNION(FLOAT i_x, FLOAT i_y, FLOAT i_z, FLOAT i_w) : x(i_x), y(i_y), z(i_z), w(i_w)
{
}

D3DXQUATERNION::operator FLOAT*()
{
    return &x;
}
D3DXQUATERNION::operator const FLOAT*() const
{
    return &x;
}

D3DXQUATERNION& D3DXQUATERNION::operator+=(const D3DXQUATERNION& i_other)
{
    x += i_other.x;
    y += i_other.y;
    z += i_other.z;
    w += i_other.w;
    return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator-=(const D3DXQUATERNION& i_other)
{
    x -= i_other.x;
    y -= i_other.y;
    z -= i_other.z;
    w -= i_other.w;
    return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& i_other)
{
    D3DXQuaternionMultiply(this, this, &i_other);
    return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator*=(FLOAT i_scale)
{
    x *= i_scale;
    y *= i_scale;
    z *= i_scale;
    w *= i_scale;
    return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator/=(FLOAT i_divisor)
{
    const FLOAT inverse = 1.0f / i_divisor;
    return *this *= inverse;
}
D3DXQUATERNION D3DXQUATERNION::operator+() const
{
    return *this;
}
D3DXQUATERNION D3DXQUATERNION::operator-() const
{
    return D3DXQUATERNION(-x, -y, -z, -w);
}
D3DXQUATERNION D3DXQUATERNION::operator+(const D3DXQUATERNION& i_other) const
{
    return D3DXQUATERNION(*this) += i_other;
}
D3DXQUATERNION D3DXQUATERNION::operator-(const D3DXQUATERNION& i_other) const
{
    return D3DXQUATERNION(*this) -= i_other;
}
D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& i_other) const
{
    return D3DXQUATERNION(*this) *= i_other;
}
D3DXQUATERNION D3DXQUATERNION::operator*(FLOAT i_scale) const
{
    return D3DXQUATERNION(*this) *= i_scale;
}
D3DXQUATERNION D3DXQUATERNION::operator/(FLOAT i_divisor) const
{
    return D3DXQUATERNION(*this) /= i_divisor;
}
D3DXQUATERNION operator*(FLOAT i_scale, const D3DXQUATERNION& i_quaternion)
{
    return i_quaternion * i_scale;
}
bool D3DXQUATERNION::operator==(const D3DXQUATERNION& i_other) const
{
    return x == i_other.x && y == i_other.y && z == i_other.z && w == i_other.w;
}
bool D3DXQUATERNION::operator!=(const D3DXQUATERNION& i_other) const
{
    return !(*this == i_other);
}
