// The screen-space sprite on a real device: where its four vertices go, what
// it draws, and the one box each failing Direct3D call shows.
#include "engine/sprite.h"
#include "engine/usersettings.h"

#include "engine_device_fixture.h"
#include "usersettings_inspection.h"
#include "solid_dds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace
{
typedef Graphics::Sprite::sVertex SpriteVertex;

class SpriteTest : public EngineDeviceTest
{
protected:
    void SetUp() override
    {
        EngineDeviceTest::SetUp();
        // The placements below are for the default 640 x 480 window.
        ASSERT_EQ(UserSettings::GetWidth(), 640u);
        ASSERT_EQ(UserSettings::GetHeight(), 480u);
    }
    void TearDown() override
    {
        for (const std::string& path : m_files)
        {
            std::remove(path.c_str());
        }
        EngineDeviceTest::TearDown();
    }

    // A 256 x 128 texture of one colour, like the logo.
    std::string MakeTexture(DWORD i_argb, UINT i_width = 256, UINT i_height = 128)
    {
        // Per process: CTest runs the sprite tests side by side.
        const std::string path =
            "/tmp/sprite-test-" + std::to_string(getpid()) + "-" + std::to_string(m_files.size()) + ".dds";
        EXPECT_TRUE(WriteSolidDds(path, i_width, i_height, i_argb));
        m_files.push_back(path);
        return path;
    }

    std::vector<SpriteVertex> ReadVertices(const Graphics::Sprite& i_sprite)
    {
        std::vector<SpriteVertex> vertices;
        IDirect3DVertexBuffer9* const buffer = i_sprite.GetVertexBuffer();
        void* data = nullptr;
        if (!buffer || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
        {
            ADD_FAILURE() << "the sprite has no readable vertex buffer";
            return vertices;
        }
        const SpriteVertex* const first = static_cast<const SpriteVertex*>(data);
        vertices.assign(first, first + 4);
        buffer->Unlock();
        return vertices;
    }

    // The render step's sprite state: blended by alpha, no depth test.
    void UseSpriteState()
    {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }

    std::vector<std::string> m_files;
};

struct sPlacement
{
    const char* name;
    float left;
    float top;
    float textureLeft;
    float textureRight;
    float textureTop;
    float textureBottom;
    float expectedRight;
    float expectedBottom;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const sPlacement& i_case, std::ostream* o_stream)
{
    *o_stream << i_case.name;
}

const sPlacement placements[] = {
    // 256 x 128 texels at 640 x 480 span 128 x 64 pixels from the top-left
    // corner: 0.4 across and 64 / 240 down.
    {"WholeTextureTopLeft", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, -0.6f, 1.0f - 64.0f / 240.0f},
    // Half the texture across halves the width; the height is unchanged.
    {"LeftHalfOfTheTexture", -1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, -0.8f, 1.0f - 64.0f / 240.0f},
    {"LowerHalfOfTheTexture", -1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f, -0.6f, 1.0f - 64.0f / 240.0f},
    {"AnchoredAtTheCentre", 0.0f, 0.0f, 0.25f, 0.75f, 0.0f, 1.0f, 0.2f, -64.0f / 240.0f},
};

class SpritePlacementTest : public SpriteTest, public testing::WithParamInterface<sPlacement>
{
};
}

TEST_P(SpritePlacementTest, VerticesRunBottomLeftTopLeftBottomRightTopRight)
{
    const sPlacement& p = GetParam();
    Graphics::Sprite sprite(MakeTexture(0xFFFF0000).c_str(), Graphics::sRectangle(p.left, 123.0f, p.top, -123.0f),
        Graphics::sRectangle(p.textureLeft, p.textureRight, p.textureTop, p.textureBottom));
    EXPECT_TRUE(sprite.Load(m_device, m_window.Get()));
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());

    const Graphics::sRectangle screen = sprite.GetScreenRectangle();
    EXPECT_FLOAT_EQ(screen.right, p.expectedRight);
    EXPECT_FLOAT_EQ(screen.bottom, p.expectedBottom);
    const std::vector<SpriteVertex> vertices = ReadVertices(sprite);
    ASSERT_EQ(vertices.size(), 4u);
    const SpriteVertex expected[] = {
        {p.left, screen.bottom, p.textureLeft, p.textureBottom},
        {p.left, p.top, p.textureLeft, p.textureTop},
        {screen.right, screen.bottom, p.textureRight, p.textureBottom},
        {screen.right, p.top, p.textureRight, p.textureTop},
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_FLOAT_EQ(vertices[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(vertices[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(vertices[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(vertices[i].v, expected[i].v);
    }
}

INSTANTIATE_TEST_SUITE_P(Sprite, SpritePlacementTest, testing::ValuesIn(placements),
    [](const testing::TestParamInfo<sPlacement>& i_info) { return std::string(i_info.param.name); });

TEST_F(SpriteTest, DrawsItsTextureOverTheTopLeftCorner)
{
    Graphics::Sprite sprite(MakeTexture(0xFF20C040).c_str(), Graphics::sRectangle(-1.0f, -0.6f, 1.0f, 0.6f),
        Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f));
    sprite.Load(m_device, m_window.Get());
    BeginFrame(D3DCOLOR_XRGB(0, 0, 255));
    UseSpriteState();
    EXPECT_TRUE(sprite.Draw());
    EndFrameAndReadBack();

    const DWORD sprite_color = 0xFF20C040;
    const DWORD background = 0xFF0000FF;
    ExpectPixel(1, 1, sprite_color);
    ExpectPixel(64, 48, sprite_color);
    ExpectPixel(126, 62, sprite_color);
    ExpectPixel(130, 48, background);
    ExpectPixel(64, 66, background);
    ExpectPixel(320, 240, background);
}

TEST_F(SpriteTest, ALaterSpriteBlendsOverAnEarlierOne)
{
    // The first covers pixels (0..127, 0..63); the second, half-transparent
    // white, (64..191, 48..111).
    Graphics::Sprite first(MakeTexture(0xFFFF0000).c_str(), Graphics::sRectangle(-1.0f, 0.0f, 1.0f, 0.0f),
        Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f));
    Graphics::Sprite second(MakeTexture(0x80FFFFFF).c_str(), Graphics::sRectangle(-0.8f, 0.0f, 0.8f, 0.0f),
        Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f));
    first.Load(m_device, m_window.Get());
    second.Load(m_device, m_window.Get());
    BeginFrame();
    UseSpriteState();
    first.Draw();
    second.Draw();
    EndFrameAndReadBack();

    ExpectPixel(20, 20, 0xFFFF0000);    // the first only
    ExpectPixel(100, 56, 0xFFFF8080);   // both: white at half alpha over red
    ExpectPixel(160, 100, 0xFF808080);  // the second only, over black
}

TEST_F(SpriteTest, KeepsTheWindowSizeItWasBuiltWith)
{
    // 640 x 480 at construction; settings read afterwards (1280 x 960 from
    // another folder's settings.ini) move nothing.
    Graphics::Sprite sprite(MakeTexture(0xFFFFFFFF).c_str(), Graphics::sRectangle(-1.0f, 0.0f, 1.0f, 0.0f),
        Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f));
    const std::filesystem::path root = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sprite-test-settings";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "settings.ini") << "width = 1280\nheight = 960\n";
    std::filesystem::current_path(folder);
    UserSettingsInspection::ForgetLoadedSettings();
    const std::uint32_t changedWidth = UserSettings::GetWidth();
    std::filesystem::current_path(root);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(changedWidth, 1280u);

    sprite.Load(m_device, m_window.Get());
    EXPECT_FLOAT_EQ(sprite.GetScreenRectangle().right, -0.6f);
    EXPECT_FLOAT_EQ(sprite.GetScreenRectangle().bottom, 1.0f - 64.0f / 240.0f);
}

TEST_F(SpriteTest, AMissingTextureShowsNothingAndIsNeverBound)
{
    Graphics::Sprite sprite("/tmp/no-such-sprite-texture.dds", Graphics::sRectangle(-1.0f, 0.0f, 1.0f, 0.0f),
        Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(sprite.Load(m_device, m_window.Get()));
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    BeginFrame();
    UseSpriteState();
    EXPECT_TRUE(sprite.Draw());
    EndFrameAndReadBack();
    IDirect3DBaseTexture9* bound = nullptr;
    EXPECT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
}

namespace
{
using PortTest::Direct3DCall;

struct sFailingCall
{
    Direct3DCall function;
    const char* caption;
    const char* text;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const sFailingCall& i_case, std::ostream* o_stream)
{
    *o_stream << PortTest::NameOf(i_case.function);
}

const sFailingCall spriteFailures[] = {
    {Direct3DCall::GetCreationParameters, "No Vertex Buffer", "DirectX failed to get device creation parameters"},
    {Direct3DCall::CreateVertexDeclaration, "No Vertex Declaration",
        "DirectX failed to create a Direct3D9 vertex declaration"},
    {Direct3DCall::SetVertexDeclaration, "No Vertex Declaration", "DirectX failed to set the vertex declaration"},
    {Direct3DCall::CreateVertexBuffer, "No Vertex Buffer", "DirectX failed to create a vertex buffer"},
    {Direct3DCall::CreateVertexShader, "No Vertex Shader", "DirectX failed to create the vertex shader"},
    {Direct3DCall::CreatePixelShader, "No Fragment Shader", "DirectX failed to create the fragment shader"},
    {Direct3DCall::VertexBufferLock, "No Vertex Buffer", "DirectX failed to lock the vertex buffer"},
    {Direct3DCall::VertexBufferUnlock, "No Vertex Buffer", "DirectX failed to unlock the vertex buffer"},
};

class SpriteFailureTest : public SpriteTest, public testing::WithParamInterface<sFailingCall>
{
};
}

TEST_P(SpriteFailureTest, ShowsOneBoxAndGoesOn)
{
    Graphics::Sprite sprite(MakeTexture(0xFFFFFFFF).c_str(), Graphics::sRectangle(-1.0f, 0.0f, 1.0f, 0.0f),
        Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f));
    PortTest::FailNextCall(GetParam().function, static_cast<DWORD>(D3DERR_INVALIDCALL));
    EXPECT_TRUE(sprite.Load(m_device, m_window.Get()));
    BeginFrame();
    UseSpriteState();
    EXPECT_TRUE(sprite.Draw());
    EndFrameAndReadBack();

    const auto& boxes = PortTest::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, GetParam().caption);
    EXPECT_EQ(boxes[0].text, GetParam().text);
    EXPECT_EQ(boxes[0].owner, m_window.Get());
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
}

INSTANTIATE_TEST_SUITE_P(Sprite, SpriteFailureTest, testing::ValuesIn(spriteFailures),
    [](const testing::TestParamInfo<sFailingCall>& i_info)
    { return std::string(PortTest::NameOf(i_info.param.function)); });
