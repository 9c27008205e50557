// The device's GL state: a call is made only when a value changes, and what
// a Clear or a Present changes is set again from the render states at the
// next draw. The calls are counted by putting counting functions into the
// port's GL table (d3d9/gl_api.h), in front of the driver's.
#include "device_fixture.h"

#include "d3d9/gl_api.h"

#include <functional>

namespace
{
using DeviceTesting::DeviceTest;

struct StateCalls
{
    int clearColor;
    int clearDepth;
    int scissor;
    int colorMask;
    int depthMask;
    int enableOrDisable;
    int depthFunc;
    int blendFunc;
    int viewport;
    int bindTexture;
    int clear;

    int Sum() const
    {
        return clearColor + clearDepth + scissor + colorMask + depthMask + enableOrDisable + depthFunc + blendFunc
               + viewport + bindTexture;
    }
};

StateCalls s_calls;
PortD3D9::GlApi s_driver;

void APIENTRY CountClearColor(GLfloat i_red, GLfloat i_green, GLfloat i_blue, GLfloat i_alpha)
{
    ++s_calls.clearColor;
    s_driver.ClearColor(i_red, i_green, i_blue, i_alpha);
}
void APIENTRY CountClearDepth(GLdouble i_depth)
{
    ++s_calls.clearDepth;
    s_driver.ClearDepth(i_depth);
}
void APIENTRY CountScissor(GLint i_x, GLint i_y, GLsizei i_width, GLsizei i_height)
{
    ++s_calls.scissor;
    s_driver.Scissor(i_x, i_y, i_width, i_height);
}
void APIENTRY CountColorMask(GLboolean i_red, GLboolean i_green, GLboolean i_blue, GLboolean i_alpha)
{
    ++s_calls.colorMask;
    s_driver.ColorMask(i_red, i_green, i_blue, i_alpha);
}
void APIENTRY CountDepthMask(GLboolean i_write)
{
    ++s_calls.depthMask;
    s_driver.DepthMask(i_write);
}
void APIENTRY CountEnable(GLenum i_capability)
{
    ++s_calls.enableOrDisable;
    s_driver.Enable(i_capability);
}
void APIENTRY CountDisable(GLenum i_capability)
{
    ++s_calls.enableOrDisable;
    s_driver.Disable(i_capability);
}
void APIENTRY CountDepthFunc(GLenum i_function)
{
    ++s_calls.depthFunc;
    s_driver.DepthFunc(i_function);
}
void APIENTRY CountBlendFunc(GLenum i_source, GLenum i_destination)
{
    ++s_calls.blendFunc;
    s_driver.BlendFunc(i_source, i_destination);
}
void APIENTRY CountViewport(GLint i_x, GLint i_y, GLsizei i_width, GLsizei i_height)
{
    ++s_calls.viewport;
    s_driver.Viewport(i_x, i_y, i_width, i_height);
}
void APIENTRY CountBindTexture(GLenum i_target, GLuint i_name)
{
    ++s_calls.bindTexture;
    s_driver.BindTexture(i_target, i_name);
}
void APIENTRY CountClear(GLbitfield i_mask)
{
    ++s_calls.clear;
    s_driver.Clear(i_mask);
}

// Counts the state calls while it lives (with the device's context made).
class CountedGlCalls
{
public:
    CountedGlCalls()
    {
        s_driver = PortD3D9::gl;
        PortD3D9::gl.ClearColor = CountClearColor;
        PortD3D9::gl.ClearDepth = CountClearDepth;
        PortD3D9::gl.Scissor = CountScissor;
        PortD3D9::gl.ColorMask = CountColorMask;
        PortD3D9::gl.DepthMask = CountDepthMask;
        PortD3D9::gl.Enable = CountEnable;
        PortD3D9::gl.Disable = CountDisable;
        PortD3D9::gl.DepthFunc = CountDepthFunc;
        PortD3D9::gl.BlendFunc = CountBlendFunc;
        PortD3D9::gl.Viewport = CountViewport;
        PortD3D9::gl.BindTexture = CountBindTexture;
        PortD3D9::gl.Clear = CountClear;
        Reset();
    }
    ~CountedGlCalls() { PortD3D9::gl = s_driver; }
    CountedGlCalls(const CountedGlCalls&) = delete;
    CountedGlCalls& operator=(const CountedGlCalls&) = delete;

    void Reset() { s_calls = {}; }
    const StateCalls& Get() const { return s_calls; }
};

class GlStateTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
        UseDeclaration(DeviceTesting::kColorVertexElements);
        UseVertices(std::vector<DeviceTesting::ColorVertex>{
            {-1, -1, 0.5f, 0xFFFFFFFF}, {-1, 3, 0.5f, 0xFFFFFFFF}, {3, -1, 0.5f, 0xFFFFFFFF}});
    }

    void DrawScreen() { ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK); }
};

TEST_F(GlStateTest, RepeatedClearsAndDrawsSetNoStateAgain)
{
    struct Case
    {
        const char* name;
        std::function<void()> step;
    };
    const Case cases[] = {
        {"a clear of the same colour, depth and rectangle", [this] { ClearTo(0xFF102030); }},
        {"a draw with the same states", [this] { DrawScreen(); }},
    };
    for (const Case& c : cases)
    {
        CountedGlCalls counted;
        c.step();
        counted.Reset();
        c.step();
        EXPECT_EQ(counted.Get().Sum(), 0) << c.name;
    }
    // The clears themselves are made every time.
    CountedGlCalls counted;
    ClearTo(0xFF102030);
    EXPECT_EQ(counted.Get().clear, 1);
    EXPECT_EQ(counted.Get().clearColor, 0);
}

TEST_F(GlStateTest, AClearOfAnotherColourSetsOnlyTheClearColour)
{
    ClearTo(0xFF102030);
    CountedGlCalls counted;
    ClearTo(0xFF405060);
    EXPECT_EQ(counted.Get().clearColor, 1);
    EXPECT_EQ(counted.Get().Sum(), 1);
}

// A Clear writes every channel and the depth whatever the masks, and
// Present's copy writes every channel: the draws after them mask as their
// render states say again.
TEST_F(GlStateTest, TheDrawsAfterAClearOrAPresentMaskAsTheirStatesSay)
{
    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL), D3D_OK);
        ClearTo(0xFF0000FF);
        DrawScreen();
        ReadBack();
        ExpectPixel(32, 24, 0xFFFF00FF, 0);
        // The first draw left the cleared depth: a draw at its depth passes a
        // test of less.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS), D3D_OK);
        DrawScreen();
        ReadBack();
        ExpectPixel(32, 24, 0xFFFFFFFF, 0);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
}
}
