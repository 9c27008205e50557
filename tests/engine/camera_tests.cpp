#include "engine/camera.h"

#include "settings_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace
{
void ExpectVector(const D3DXVECTOR3& i_actual, float i_x, float i_y, float i_z)
{
    EXPECT_FLOAT_EQ(i_actual.x, i_x);
    EXPECT_FLOAT_EQ(i_actual.y, i_y);
    EXPECT_FLOAT_EQ(i_actual.z, i_z);
}

D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& i_point, const D3DXMATRIX& i_matrix)
{
    // Row vector times matrix, w = 1.
    const float x = i_point.x * i_matrix._11 + i_point.y * i_matrix._21 + i_point.z * i_matrix._31 + i_matrix._41;
    const float y = i_point.x * i_matrix._12 + i_point.y * i_matrix._22 + i_point.z * i_matrix._32 + i_matrix._42;
    const float z = i_point.x * i_matrix._13 + i_point.y * i_matrix._23 + i_point.z * i_matrix._33 + i_matrix._43;
    return D3DXVECTOR3(x, y, z);
}

Graphics::Camera LevelCamera()
{
    Graphics::Camera camera;
    camera.Initialize(D3DXVECTOR3(0.0f, 0.0f, -10.0f), 0.1f, 100.0f, 60.0f);
    return camera;
}

class CountingController : public Graphics::CameraController
{
public:
    void Update(Graphics::Camera* i_camera) override
    {
        ++m_calls;
        m_pLastCamera = i_camera;
    }
    int m_calls = 0;
    Graphics::Camera* m_pLastCamera = nullptr;
};
}

TEST(Camera, InitializeStoresThePositionAndTheFieldOfViewInRadians)
{
    Graphics::Camera camera = LevelCamera();
    ExpectVector(camera.GetPosition(), 0.0f, 0.0f, -10.0f);

    // Same eye at the origin: only the projection shows the field of view.
    SettingsFolder folder("");
    const D3DXMATRIX projection = camera.GetViewToScreen();
    const float yScale = 1.0f / std::tan(60.0f * 0.017453292f / 2.0f);
    EXPECT_NEAR(projection._22, yScale, 1e-5f);
}

TEST(Camera, FollowPlacesTheEyeAboveAndBehindTheTarget)
{
    struct
    {
        D3DXVECTOR3 target;
        D3DXVECTOR3 eye;
    } const cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 2.5f, -10.0f}},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 4.5f, -7.0f}},
        {{-4.0f, -1.0f, 25.0f}, {-4.0f, 1.5f, 15.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << c.target.x << ", " << c.target.y << ", " << c.target.z);
        Graphics::Camera camera = LevelCamera();
        const D3DXQUATERNION orientation(0.0f, 0.0f, 0.0f, 1.0f);
        camera.Follow(c.target, D3DXVECTOR3(0.0f, 0.0f, 1.0f), orientation);
        ExpectVector(camera.GetPosition(), c.eye.x, c.eye.y, c.eye.z);
    }
}

TEST(Camera, WorldToViewIsTheTranslationByMinusTheEye)
{
    struct
    {
        D3DXVECTOR3 eye;
        D3DXVECTOR3 worldPoint;
        D3DXVECTOR3 viewPoint;
    } const cases[] = {
        // The eye 2.5 above and 10 behind the origin sees the point above the
        // origin straight ahead at distance 10.
        {{0.0f, 2.5f, -10.0f}, {0.0f, 2.5f, 0.0f}, {0.0f, 0.0f, 10.0f}},
        {{0.0f, 2.5f, -10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -2.5f, 10.0f}},
        {{3.0f, -1.0f, 2.0f}, {4.0f, 1.0f, 0.0f}, {1.0f, 2.0f, -2.0f}},
    };
    for (const auto& c : cases)
    {
        Graphics::Camera camera = LevelCamera();
        camera.SetPosition(c.eye);
        const D3DXMATRIX worldToView = camera.GetWorldToView();
        ExpectVector(TransformPoint(c.worldPoint, worldToView), c.viewPoint.x, c.viewPoint.y, c.viewPoint.z);
        // No rotation, no projection part.
        EXPECT_FLOAT_EQ(worldToView._11, 1.0f);
        EXPECT_FLOAT_EQ(worldToView._22, 1.0f);
        EXPECT_FLOAT_EQ(worldToView._33, 1.0f);
        EXPECT_FLOAT_EQ(worldToView._44, 1.0f);
        EXPECT_FLOAT_EQ(worldToView._12, 0.0f);
        EXPECT_FLOAT_EQ(worldToView._14, 0.0f);
        EXPECT_FLOAT_EQ(worldToView._34, 0.0f);
    }
}

TEST(Camera, FollowingTheOriginMapsThePointAboveItToTenAhead)
{
    Graphics::Camera camera = LevelCamera();
    camera.Follow(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f));
    ExpectVector(TransformPoint(D3DXVECTOR3(0.0f, 2.5f, 0.0f), camera.GetWorldToView()), 0.0f, 0.0f, 10.0f);
}

namespace
{
struct AspectCase
{
    const char* name;
    const char* settings;
    float aspect;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const AspectCase& i_case, std::ostream* o_stream)
{
    *o_stream << i_case.name;
}

const AspectCase aspectCases[] = {
    {"Default", "", 4.0f / 3.0f},
    {"Wide", "width = 1920\nheight = 1080", 16.0f / 9.0f},
    {"Tall", "width = 480\nheight = 640", 3.0f / 4.0f},
};

// Each case in a process of its own: the settings are read once per process.
class CameraAspectTest : public testing::TestWithParam<AspectCase>
{
};
}

INSTANTIATE_TEST_SUITE_P(Settings, CameraAspectTest, testing::ValuesIn(aspectCases),
    [](const testing::TestParamInfo<AspectCase>& i_info) { return std::string(i_info.param.name); });

TEST_P(CameraAspectTest, ProjectionFollowsTheWindowsAspectRatio)
{
    const AspectCase& c = GetParam();
    const float nearPlane = 0.1f;
    const float farPlane = 100.0f;
    SettingsFolder folder(c.settings);
    const D3DXMATRIX projection = LevelCamera().GetViewToScreen();
    const float yScale = 1.0f / std::tan(30.0f * 0.017453292f);
    // Left-handed perspective, row vectors: w' = z, depth 0 at near, 1 at far.
    EXPECT_NEAR(projection._11, yScale / c.aspect, 1e-5f);
    EXPECT_NEAR(projection._22, yScale, 1e-5f);
    EXPECT_NEAR(projection._33, farPlane / (farPlane - nearPlane), 1e-5f);
    EXPECT_NEAR(projection._34, 1.0f, 0.0f);
    EXPECT_NEAR(projection._43, -nearPlane * farPlane / (farPlane - nearPlane), 1e-5f);
    EXPECT_NEAR(projection._44, 0.0f, 0.0f);
    EXPECT_NEAR(projection._22 / projection._11, c.aspect, 1e-5f);
}

TEST(Camera, ControllerRunsOnUpdateAndANullOneIsIgnored)
{
    Graphics::Camera camera = LevelCamera();
    camera.Update();  // no controller yet: nothing happens

    CountingController first;
    camera.SetController(&first);
    camera.SetController(nullptr);
    camera.Update();
    EXPECT_EQ(first.m_calls, 1);
    EXPECT_EQ(first.m_pLastCamera, &camera);

    CountingController second;
    camera.SetController(&second);
    camera.Update();
    EXPECT_EQ(first.m_calls, 1);
    EXPECT_EQ(second.m_calls, 1);
}
