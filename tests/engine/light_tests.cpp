#include "engine/directionallight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectVector(const D3DXVECTOR3& i_actual, const D3DXVECTOR3& i_expected)
{
    EXPECT_FLOAT_EQ(i_actual.x, i_expected.x);
    EXPECT_FLOAT_EQ(i_actual.y, i_expected.y);
    EXPECT_FLOAT_EQ(i_actual.z, i_expected.z);
}

class CountingController : public Graphics::DirectionalLightController
{
public:
    void Update(Graphics::DirectionalLight* i_light) override
    {
        ++m_calls;
        m_pLastLight = i_light;
    }
    int m_calls = 0;
    Graphics::DirectionalLight* m_pLastLight = nullptr;
};

const float s_halfRoot2 = 1.0f / std::sqrt(2.0f);
}

TEST(DirectionalLight, DefaultConstants)
{
    ExpectVector(defaultAmbientLight, D3DXVECTOR3(0.2f, 0.2f, 0.2f));
    ExpectVector(defaultLightColor, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    ExpectVector(defaultLightDirection, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
}

TEST(DirectionalLight, DirectionsAreStoredNormalised)
{
    struct
    {
        D3DXVECTOR3 given;
        D3DXVECTOR3 stored;
    } const cases[] = {
        {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{1.0f, -1.0f, 0.0f}, {s_halfRoot2, -s_halfRoot2, 0.0f}},
        {{0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f}},
        // A zero direction stays zero rather than becoming NaN.
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "given " << c.given.x << ", " << c.given.y << ", " << c.given.z);
        Graphics::DirectionalLight light;
        light.Initialize(c.given, defaultLightColor);
        ExpectVector(light.GetDirection(), c.stored);

        Graphics::DirectionalLight turned;
        turned.Initialize(defaultLightDirection, defaultLightColor);
        turned.SetDirection(c.given);
        ExpectVector(turned.GetDirection(), c.stored);
    }
}

TEST(DirectionalLight, ColourIsStoredUnchanged)
{
    Graphics::DirectionalLight light;
    light.Initialize(defaultLightDirection, D3DXVECTOR3(2.0f, 0.5f, 0.0f));
    ExpectVector(light.GetColor(), D3DXVECTOR3(2.0f, 0.5f, 0.0f));
    light.SetColor(D3DXVECTOR3(0.25f, 0.75f, 1.0f));
    ExpectVector(light.GetColor(), D3DXVECTOR3(0.25f, 0.75f, 1.0f));
    ExpectVector(light.GetDirection(), defaultLightDirection);
}

TEST(DirectionalLight, ControllerRunsOnUpdateAndANullOneIsIgnored)
{
    Graphics::DirectionalLight light;
    light.Initialize(defaultLightDirection, defaultLightColor);
    light.Update();  // no controller yet: nothing happens
    ExpectVector(light.GetDirection(), defaultLightDirection);

    CountingController first;
    light.SetController(&first);
    light.SetController(nullptr);
    light.Update();
    EXPECT_EQ(first.m_calls, 1);
    EXPECT_EQ(first.m_pLastLight, &light);

    CountingController second;
    light.SetController(&second);
    light.Update();
    EXPECT_EQ(first.m_calls, 1);
    EXPECT_EQ(second.m_calls, 1);
}
