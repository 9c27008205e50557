// D3DX maths at the edges where D3DX's own results are not the textbook
// ones: a scaling rotation that is not a unit quaternion, and the inverse of
// a singular matrix. Expected values are worked out by hand from D3DX's
// documented formulas.
#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
bool MatricesClose(const D3DXMATRIX& i_a, const D3DXMATRIX& i_b)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            if (std::fabs(i_a.m[row][column] - i_b.m[row][column]) > 1e-5f)
            {
                return false;
            }
        }
    }
    return true;
}

::testing::AssertionResult Close(const D3DXMATRIX& i_actual, const D3DXMATRIX& i_expected)
{
    if (MatricesClose(i_actual, i_expected))
    {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (int row = 0; row < 4; ++row)
    {
        failure << "\n  row " << row << ": (" << i_actual.m[row][0] << ", " << i_actual.m[row][1] << ", "
                << i_actual.m[row][2] << ", " << i_actual.m[row][3] << ") expected (" << i_expected.m[row][0] << ", "
                << i_expected.m[row][1] << ", " << i_expected.m[row][2] << ", " << i_expected.m[row][3] << ")";
    }
    return failure;
}

// Msr is the rotation matrix of q by D3DX's formula, Msr^-1 that of q's
// conjugate: for a unit q the two are each other's inverse, for any other q
// the product R(q*) S R(q) is no rotated scaling any more.
TEST(D3DXMathEdges, TransformationScalesInTheFrameOfTheQuaternionAsGiven)
{
    const float s22 = std::sin(D3DX_PI / 8);
    const float c22 = std::cos(D3DX_PI / 8);
    const struct
    {
        const char* what;
        D3DXVECTOR3 scalingCenter;
        D3DXQUATERNION scalingRotation;
        D3DXVECTOR3 scaling;
        D3DXMATRIX expected;
    } cases[] = {
        {"q = (1, 1, 1, 1), scaling (1, 1, 2)", {0, 0, 0}, {1, 1, 1, 1}, {1, 1, 2},
            D3DXMATRIX(41, -12, -24, 0, -12, 25, -12, 0, -24, -12, 34, 0, 0, 0, 0, 1)},
        {"q = (0, 0, 1, 1), scaling (3, 1, 1)", {0, 0, 0}, {0, 0, 1, 1}, {3, 1, 1},
            D3DXMATRIX(7, -4, 0, 0, -4, 13, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"the same about the centre (1, 0, 0)", {1, 0, 0}, {0, 0, 1, 1}, {3, 1, 1},
            D3DXMATRIX(7, -4, 0, 0, -4, 13, 0, 0, 0, 0, 1, 0, -6, 4, 0, 1)},
        // A unit quaternion: 45 degrees about y, so x scaled by 2 lies along the diagonal of x and z.
        {"a unit quaternion", {0, 0, 0}, {0, s22, 0, c22}, {2, 1, 1},
            D3DXMATRIX(1.5f, 0, -0.5f, 0, 0, 1, 0, 0, -0.5f, 0, 1.5f, 0, 0, 0, 0, 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        D3DXMATRIX result;
        ASSERT_EQ(D3DXMatrixTransformation(
                      &result, &c.scalingCenter, &c.scalingRotation, &c.scaling, nullptr, nullptr, nullptr),
            &result);
        EXPECT_TRUE(Close(result, c.expected));
    }
}

TEST(D3DXMathEdges, InverseOfASingularMatrixWritesNothing)
{
    const D3DXMATRIX marker(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    const struct
    {
        const char* what;
        D3DXMATRIX matrix;
    } cases[] = {
        {"a zero scale", D3DXMATRIX(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"all zeros", D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"two equal rows", D3DXMATRIX(1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        D3DXMATRIX out = marker;
        FLOAT determinant = 5.0f;
        EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &c.matrix), nullptr);
        EXPECT_EQ(determinant, 5.0f);
        EXPECT_EQ(out, marker);
        EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &c.matrix), nullptr);
    }

    // An invertible matrix still reports its determinant: 2 * 3 * 4.
    const D3DXMATRIX scaling(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
    D3DXMATRIX inverse;
    FLOAT determinant = 5.0f;
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &scaling), &inverse);
    EXPECT_EQ(determinant, 24.0f);
    EXPECT_TRUE(
        Close(inverse, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1.0f / 3, 0, 0, 0, 0, 0.25f, 0, -0.5f, -2.0f / 3, -0.75f, 1)));
}
}
