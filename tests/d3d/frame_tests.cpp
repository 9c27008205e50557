// Whole frames of the graphics context, read back headless: lit actors,
// sprites over them, debug lines behind them, and a toggled texture.
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/debuglines.h"
#include "engine/directionallight.h"
#include "engine/graphics.h"
#include "engine/mesh.h"
#include "graphics_inspection.h"
#include "engine/sprite.h"

#include "../engine/hidden_window.h"

#include <port_testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
const UINT s_width = 640;
const UINT s_height = 480;

struct sColor
{
    float r, g, b;
};

sColor ColorOf(std::uint32_t i_argb)
{
    return {((i_argb >> 16) & 0xFF) / 255.0f, ((i_argb >> 8) & 0xFF) / 255.0f, (i_argb & 0xFF) / 255.0f};
}

std::uint32_t ToArgb(const sColor& i_color)
{
    auto channel = [](float i_value)
    { return static_cast<std::uint32_t>(std::lround(std::min(std::max(i_value, 0.0f), 1.0f) * 255.0f)); };
    return 0xFF000000u | (channel(i_color.r) << 16) | (channel(i_color.g) << 8) | channel(i_color.b);
}

int ChannelDistance(std::uint32_t i_a, std::uint32_t i_b)
{
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = static_cast<int>((i_a >> shift) & 0xFF);
        const int b = static_cast<int>((i_b >> shift) & 0xFF);
        largest = std::max(largest, std::abs(a - b));
    }
    return largest;
}

// A one-level A8R8G8B8 DDS of one colour.
void WriteSolidDds(const std::string& i_path, std::uint32_t i_size, std::uint32_t i_argb)
{
    std::vector<std::uint32_t> words(32, 0);
    words[0] = 0x20534444u;  // "DDS "
    words[1] = 124;
    words[2] = 0x1u | 0x2u | 0x4u | 0x8u | 0x1000u;  // caps, height, width, pitch, pixel format
    words[3] = i_size;
    words[4] = i_size;
    words[5] = i_size * 4;
    words[7] = 1;
    words[19] = 32;
    words[20] = 0x1u | 0x40u;  // alpha pixels, RGB
    words[22] = 32;
    words[23] = 0x00FF0000u;
    words[24] = 0x0000FF00u;
    words[25] = 0x000000FFu;
    words[26] = 0xFF000000u;
    words[27] = 0x1000u;
    words.insert(words.end(), static_cast<std::size_t>(i_size) * i_size, i_argb);
    std::ofstream(i_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
}

// One .mesh.bin vertex record.
struct sRecord
{
    float position[3];
    std::uint32_t color;
    float uv[2];
    float normal[3];
    float tangent[3];
    float binormal[3];
};
static_assert(sizeof(sRecord) == Mesh::kVertexStride, "mesh vertex records are 60 bytes");

// A 4 x 4 square in the plane z = 0, facing -z (towards a camera behind it),
// clockwise as that camera sees it.
void WriteFacingSquare(const std::string& i_path, std::uint32_t i_vertexColor)
{
    const float normal[3] = {0.0f, 0.0f, -1.0f};
    const float tangent[3] = {1.0f, 0.0f, 0.0f};
    const float binormal[3] = {0.0f, -1.0f, 0.0f};
    const float corners[4][4] = {{-2, 2, 0, 0}, {2, 2, 1, 0}, {2, -2, 1, 1}, {-2, -2, 0, 1}};
    std::vector<sRecord> vertices;
    for (const auto& corner : corners)
    {
        sRecord record = {};
        record.position[0] = corner[0];
        record.position[1] = corner[1];
        record.color = i_vertexColor;
        record.uv[0] = corner[2];
        record.uv[1] = corner[3];
        std::memcpy(record.normal, normal, sizeof(normal));
        std::memcpy(record.tangent, tangent, sizeof(tangent));
        std::memcpy(record.binormal, binormal, sizeof(binormal));
        vertices.push_back(record);
    }
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    const std::uint32_t counts[2] = {4, 6};
    std::ofstream file(i_path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(counts), sizeof(counts));
    file.write(reinterpret_cast<const char*>(vertices.data()), static_cast<std::streamsize>(vertices.size() * 60));
    file.write(reinterpret_cast<const char*>(indices), sizeof(indices));
}

const std::uint32_t s_firstTexture = 0xFFC8A064;
const std::uint32_t s_secondTexture = 0xFF3060F0;
const std::uint32_t s_vertexColor = 0xFFFFFF80;
const sColor s_colorModifier = {1.0f, 0.5f, 1.0f};
// Tangent-space (0, 0, 1) stored as 0..1: the surface's own normal.
const std::uint32_t s_flatNormal = 0xFF8080FF;
const D3DXVECTOR3 s_lightDirection(1.0f, -1.0f, 1.0f);

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);

        char folderTemplate[] = "/tmp/frameXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        m_folder = folderTemplate;
        WriteSolidDds(Path("first.dds"), 8, s_firstTexture);
        WriteSolidDds(Path("second.dds"), 8, s_secondTexture);
        WriteSolidDds(Path("normal.dds"), 8, s_flatNormal);
        WriteSolidDds(Path("red.dds"), 256, 0xFFFF0000);
        WriteSolidDds(Path("halfGreen.dds"), 256, 0x8000FF00);
        WriteFacingSquare(Path("square.mesh.bin"), s_vertexColor);
        std::ofstream(Path("square.material"))
            << "return {\n"
            << "    texture = { \"" << Path("first.dds") << "\", \"" << Path("second.dds") << "\" },\n"
            << "    normal = { \"" << Path("normal.dds") << "\" },\n"
            << "    shaders = { vertexShader = \"data/vertexShader.shd\", fragmentShader = \"data/fragmentShader.shd\" "
               "},\n"
            << "    constants = { g_colorModifier = { " << s_colorModifier.r << ", " << s_colorModifier.g << ", "
            << s_colorModifier.b << " } },\n"
            << "}\n";
        m_paths = {Path("square.material"), Path("square.mesh.bin")};

        m_pWindow.reset(new HiddenWindow(static_cast<int>(s_width), static_cast<int>(s_height)));
        m_camera.Initialize(D3DXVECTOR3(0.0f, 0.0f, -10.0f), 0.1f, 100.0f, 60.0f);
        m_light.Initialize(s_lightDirection, defaultLightColor);
        ASSERT_TRUE(Graphics::Initialize(m_pWindow->GetHandle()));
    }

    void TearDown() override
    {
        Graphics::ShutDown();
        m_pWindow.reset();
        for (const char* name :
            {"first.dds", "second.dds", "normal.dds", "red.dds", "halfGreen.dds", "square.mesh.bin", "square.material"})
        {
            std::remove(Path(name).c_str());
        }
        rmdir(m_folder.c_str());
        PortTest::ResetAll();
    }

    std::string Path(const char* i_name) const { return m_folder + "/" + i_name; }

    SharedPointer<Engine::Actor> AddSquare()
    {
        SharedPointer<Engine::Actor> actor(new Engine::Actor("square", D3DXVECTOR3(0.0f, 0.0f, 0.0f),
            D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f),
            D3DXVECTOR3(0.0f, 0.0f, 1.0f), 0.0f, m_paths[0].c_str(), m_paths[1].c_str(), 0.0f));
        actor->SetCamera(&m_camera);
        actor->SetLight(&m_light);
        Graphics::AddActor(actor);
        return actor;
    }

    SharedPointer<Graphics::Sprite> AddSprite(const std::string& i_texture, float i_left, float i_top)
    {
        m_spriteTextures.push_back(i_texture);
        SharedPointer<Graphics::Sprite> sprite(new Graphics::Sprite(m_spriteTextures.back().c_str(),
            Graphics::sRectangle(i_left, i_left + 0.1f, i_top, i_top - 0.1f),
            Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f)));
        Graphics::AddSprite(sprite);
        return sprite;
    }

    // The colour the material's fragment shader gives the square with the
    // given texel: texel x vertex colour x modifier x (ambient + light x
    // saturate(n . -direction)), n bent by the flat normal map.
    static std::uint32_t LitSquareColor(std::uint32_t i_texel)
    {
        const sColor normalTexel = ColorOf(s_flatNormal);
        const float bentX = normalTexel.r * 2.0f - 1.0f;
        const float bentY = normalTexel.g * 2.0f - 1.0f;
        const float bentZ = normalTexel.b * 2.0f - 1.0f;
        // tangent (1, 0, 0), binormal (0, -1, 0), normal (0, 0, -1)
        D3DXVECTOR3 n(bentX, -bentY, -bentZ);
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = D3DXVECTOR3(n.x / length, n.y / length, n.z / length);
        const float lightLength = std::sqrt(3.0f);
        const D3DXVECTOR3 towardsLight(
            -s_lightDirection.x / lightLength, -s_lightDirection.y / lightLength, -s_lightDirection.z / lightLength);
        const float lit =
            std::min(std::max(n.x * towardsLight.x + n.y * towardsLight.y + n.z * towardsLight.z, 0.0f), 1.0f);
        const float light = defaultAmbientLight.x + defaultLightColor.x * lit;

        const sColor texel = ColorOf(i_texel);
        const sColor vertex = ColorOf(s_vertexColor);
        return ToArgb({texel.r * vertex.r * s_colorModifier.r * light, texel.g * vertex.g * s_colorModifier.g * light,
            texel.b * vertex.b * s_colorModifier.b * light});
    }

    void ReadFrame()
    {
        UINT width = 0;
        UINT height = 0;
        ASSERT_TRUE(PortTest::ReadBackBuffer(Graphics::GetDevice(), &width, &height, &m_pixels));
        ASSERT_EQ(width, s_width);
        ASSERT_EQ(height, s_height);
    }

    // The pixel under a point given in normalised device coordinates.
    std::uint32_t PixelAt(float i_x, float i_y) const
    {
        const UINT column = static_cast<UINT>((i_x + 1.0f) * 0.5f * s_width);
        const UINT row = static_cast<UINT>((1.0f - i_y) * 0.5f * s_height);
        return m_pixels.at(static_cast<std::size_t>(row) * s_width + column);
    }

    void ExpectPixel(float i_x, float i_y, std::uint32_t i_expected, const char* i_what) const
    {
        const std::uint32_t actual = PixelAt(i_x, i_y);
        EXPECT_LE(ChannelDistance(actual, i_expected), 3)
            << i_what << " at (" << i_x << ", " << i_y << ") is " << std::hex << actual << ", expected " << i_expected;
    }

    void ExpectNoBoxes() const
    {
        for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
        {
            ADD_FAILURE() << "box shown: " << box.caption << ": " << box.text;
        }
    }

    std::string m_folder;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_spriteTextures;
    std::unique_ptr<HiddenWindow> m_pWindow;
    Graphics::Camera m_camera;
    Graphics::DirectionalLight m_light;
    std::vector<DWORD> m_pixels;
};
}

TEST_F(FrameTest, AnActorIsLitAsTheShaderMathsPredicts)
{
    AddSquare();
    Graphics::LoadContent();
    ExpectNoBoxes();
    Graphics::Render();
    ReadFrame();

    ExpectPixel(0.0f, 0.0f, LitSquareColor(s_firstTexture), "the square's centre");
    // Beyond the square's edges the frame stays black.
    ExpectPixel(-0.9f, 0.0f, 0xFF000000, "left of the square");
    ExpectPixel(0.0f, 0.9f, 0xFF000000, "above the square");
}

TEST_F(FrameTest, ToggledTextureChangesTheActorsPixels)
{
    SharedPointer<Engine::Actor> square = AddSquare();
    Graphics::LoadContent();
    Graphics::Render();
    ReadFrame();
    ExpectPixel(0.0f, 0.0f, LitSquareColor(s_firstTexture), "before the toggle");

    square->ToggleTexture();
    Graphics::Render();
    ReadFrame();
    ExpectPixel(0.0f, 0.0f, LitSquareColor(s_secondTexture), "after the toggle");

    square->ToggleTexture();
    Graphics::Render();
    ReadFrame();
    ExpectPixel(0.0f, 0.0f, LitSquareColor(s_firstTexture), "after toggling back");
}

TEST_F(FrameTest, SpritesGoOverActorsAndLaterSpritesOverEarlierOnes)
{
    AddSquare();
    // Both are 256 texels square: 0.4 wide and 0.53 high in device units
    // at 640 x 480. The second, half transparent, overlaps the first.
    AddSprite(Path("red.dds"), -0.2f, 0.2f);
    AddSprite(Path("halfGreen.dds"), -0.1f, 0.1f);
    Graphics::LoadContent();
    ExpectNoBoxes();
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
        Graphics::Render();
        ReadFrame();
        ExpectPixel(-0.15f, 0.15f, 0xFFFF0000, "the first sprite alone, over the square");
        const float alpha = 128.0f / 255.0f;
        ExpectPixel(0.0f, 0.0f, ToArgb({1.0f - alpha, alpha, 0.0f}), "the second sprite blended over the first");
        ExpectPixel(0.25f, -0.35f, ToArgb({0.0f, alpha, 0.0f}), "the second sprite over the black background");
        ExpectPixel(0.1f, -0.35f, ToArgb({0.0f, alpha, 0.0f}), "the second sprite, below the square");
    }
}

TEST_F(FrameTest, AnActorInFrontHidesADebugLine)
{
    AddSquare();
    SharedPointer<Graphics::DebugLines> lines(new Graphics::DebugLines);
    Graphics::SetDebugLines(lines);
    Graphics::LoadContent();
    ExpectNoBoxes();

    // A white line across the view, behind the square.
    const float start[3] = {-20.0f, 0.0f, 5.0f};
    const float end[3] = {20.0f, 0.0f, 5.0f};
    lines->SetTransforms(m_camera.GetWorldToView(), m_camera.GetViewToScreen());
    lines->AddLine(start, end, 0xFFFFFFFF);
    PortTest::SetKeyDown(VK_F1, true);
    Graphics::Render();
    PortTest::SetKeyDown(VK_F1, false);
    ReadFrame();

    // The line crosses the middle rows: look for it a few rows around them.
    auto columnHasWhite = [this](float i_x)
    {
        const UINT column = static_cast<UINT>((i_x + 1.0f) * 0.5f * s_width);
        for (UINT row = s_height / 2 - 3; row <= s_height / 2 + 3; ++row)
        {
            if (ChannelDistance(m_pixels.at(static_cast<std::size_t>(row) * s_width + column), 0xFFFFFFFF) <= 3)
            {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(columnHasWhite(0.7f)) << "the line is drawn beside the square";
    EXPECT_TRUE(columnHasWhite(-0.7f)) << "the line is drawn beside the square";
    EXPECT_FALSE(columnHasWhite(0.0f)) << "the square in front hides the line";
    ExpectPixel(0.0f, 0.0f, LitSquareColor(s_firstTexture), "the square over the line");
}
