// The device on an OpenGL ES 3.0 context (BRAX_GL_CONTEXT=es), on Mesa's
// emulation of what WebGL 2 has: no clip control, no base vertex, no S3TC,
// and no BGRA, which the device refuses itself. Each case draws the same
// frame on a desktop GL device and on an ES one, in this process of its own,
// and compares them; the replacements' own answers are checked where the
// two kinds of context must not agree (the fill mode).
#include "device_fixture.h"
#include "diagnostic_lines.h"

#include "d3d9/alpha_test.h"
#include "d3d9/gl_api.h"
#include "d3d9/gl_profile.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
using DeviceTesting::ColorVertex;
using DeviceTesting::DeviceTest;
using DeviceTesting::TexturedVertex;

constexpr D3DCOLOR kBlack = 0xFF000000;

// What Mesa's ES has and WebGL 2 lacks. Its BGRA and border-clamp extensions
// cannot be taken away: the device leaves them unused on ES. Mesa reads the
// list once, at the process's first context, and its desktop contexts lose
// GL 3.2 and more with it: the ES frames are drawn in a process of their own.
constexpr const char* kWebGl2Extensions =
    "-GL_EXT_clip_control -GL_EXT_draw_elements_base_vertex -GL_OES_draw_elements_base_vertex "
    "-GL_EXT_texture_compression_s3tc -GL_EXT_texture_compression_s3tc_srgb -GL_EXT_texture_mirror_clamp_to_edge";
constexpr const char* kSceneVariable = "ES_TEST_SCENE";
constexpr const char* kFrameVariable = "ES_TEST_FRAME";

class EsDeviceTest : public DeviceTest
{
public:
    // The scenes both kinds of context draw.
    void DrawScene(const std::string& i_scene)
    {
        if (i_scene == "colours")
        {
            DrawColoursWithABaseVertex();
        }
        for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_DXT1})
        {
            if (i_scene == "texture " + std::to_string(format))
            {
                DrawTexture(format);
            }
        }
    }

protected:
    // ES 3.0 rather than Mesa's 3.2, for the devices made from now on. On
    // the test command's ES driver the process starts with WebGL 2's list:
    // its desktop device goes without it (the rest of the list stays).
    void SetUp() override
    {
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
        const char* given = std::getenv("MESA_EXTENSION_OVERRIDE");
        if (given == nullptr)
        {
            return;
        }
        const std::string webGl2 = std::string(" ") + kWebGl2Extensions + " ";
        std::istringstream names(given);
        std::string kept;
        for (std::string name; names >> name;)
        {
            if (webGl2.find(" " + name + " ") == std::string::npos)
            {
                kept += (kept.empty() ? "" : " ") + name;
            }
        }
        setenv("MESA_EXTENSION_OVERRIDE", kept.c_str(), 1);
    }
    void TearDown() override {}

    // Makes a device on the kind of context named, with its path checked.
    void MakeDevice(const char* i_context)
    {
        setenv(PortD3D9::kGlContextVariable, i_context, 1);
        DeviceTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        const bool isEs = std::string(i_context) == "es";
        ASSERT_EQ(PortD3D9::gl.isEs, isEs);
        if (isEs)
        {
            EXPECT_FALSE(PortD3D9::gl.hasBgra);
            EXPECT_FALSE(PortD3D9::gl.hasFixedAlphaTest);
            EXPECT_FALSE(PortD3D9::gl.hasPolygonMode);
        }
    }

    void ReleaseDevice()
    {
        DeviceTest::TearDown();
        m_objects.clear();
        m_device = nullptr;
        m_direct3d = nullptr;
    }

    // The frame of the scene on a device of the kind named, in this process.
    std::vector<DWORD> DrawOn(const char* i_context, const std::string& i_scene)
    {
        MakeDevice(i_context);
        if (m_device == nullptr)
        {
            return {};
        }
        ClearTo(kBlack);
        DrawScene(i_scene);
        ReadBack();
        std::vector<DWORD> frame = m_pixels;
        ReleaseDevice();
        return frame;
    }

    // The frame of the scene on an ES device with WebGL 2's extensions
    // alone, drawn by this executable again (EsFrameWriter).
    std::vector<DWORD> DrawOnWebGl2Emulation(const std::string& i_scene)
    {
        const std::string frameFile = testing::TempDir() + "es_frame.bin";
        std::remove(frameFile.c_str());
        // This process's environment with the child's own settings: Mesa
        // reads its list again whenever it is loaded again.
        std::vector<std::string> settings = {std::string("MESA_EXTENSION_OVERRIDE=") + kWebGl2Extensions,
            std::string(kSceneVariable) + "=" + i_scene, std::string(kFrameVariable) + "=" + frameFile};
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            if (std::strncmp(*variable, "MESA_EXTENSION_OVERRIDE=", 24) != 0)
            {
                settings.push_back(*variable);
            }
        }
        std::vector<char*> childEnvironment;
        for (std::string& setting : settings)
        {
            childEnvironment.push_back(setting.data());
        }
        childEnvironment.push_back(nullptr);
        std::string filter = "--gtest_filter=EsFrameWriter.DISABLED_WritesTheSceneOnEs";
        std::string disabled = "--gtest_also_run_disabled_tests";
        std::string program = "d3d_tests";
        char* arguments[] = {program.data(), filter.data(), disabled.data(), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, childEnvironment.data()) != 0)
        {
            ADD_FAILURE() << "cannot start the ES process";
            return {};
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the ES process failed: status " << status;
        std::ifstream file(frameFile, std::ios::binary);
        std::vector<DWORD> frame(static_cast<size_t>(kWidth) * kHeight);
        file.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size() * sizeof(DWORD)));
        if (!file)
        {
            ADD_FAILURE() << "the ES process wrote no frame to " << frameFile;
            return {};
        }
        return frame;
    }

    // The desktop and the ES frame of the scene agree within 1 in every
    // colour channel, and in alpha exactly.
    void ExpectSameFrameOnBoth(const std::string& i_scene)
    {
        const std::vector<DWORD> desktop = DrawOn("desktop", i_scene);
        const std::vector<DWORD> es = DrawOnWebGl2Emulation(i_scene);
        ASSERT_EQ(desktop.size(), static_cast<size_t>(kWidth) * kHeight);
        ASSERT_EQ(es.size(), desktop.size());
        int differing = 0;
        for (size_t i = 0; i < desktop.size(); ++i)
        {
            if (DeviceTesting::ColorDistance(desktop[i], es[i]) > 1 || (desktop[i] >> 24) != (es[i] >> 24))
            {
                if (differing++ < 5)
                {
                    ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << ") is " << std::hex << es[i]
                                  << " on ES, " << desktop[i] << " on desktop GL";
                }
            }
        }
        EXPECT_EQ(differing, 0);
        // Something was drawn: not a comparison of two empty frames.
        int lit = 0;
        for (DWORD pixel : desktop)
        {
            lit += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
        }
        EXPECT_GT(lit, kWidth * kHeight / 4);
    }

    static std::vector<ColorVertex> Quad(
        float i_left, float i_bottom, float i_right, float i_top, float i_z, D3DCOLOR i_color)
    {
        return {{i_left, i_bottom, i_z, i_color}, {i_left, i_top, i_z, i_color}, {i_right, i_bottom, i_z, i_color},
            {i_right, i_bottom, i_z, i_color}, {i_left, i_top, i_z, i_color}, {i_right, i_top, i_z, i_color}};
    }

    IDirect3DIndexBuffer9* MakeIndices(const std::vector<WORD>& i_indices)
    {
        IDirect3DIndexBuffer9* indices = nullptr;
        const UINT size = static_cast<UINT>(i_indices.size() * sizeof(WORD));
        EXPECT_EQ(
            m_device->CreateIndexBuffer(size, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
            D3D_OK);
        if (indices == nullptr)
        {
            return nullptr;
        }
        Keep(indices);
        void* data = nullptr;
        EXPECT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, i_indices.data(), size);
        EXPECT_EQ(indices->Unlock(), D3D_OK);
        return indices;
    }

    // A managed 4 x 4 texture of the format, with texels of every colour
    // and alpha (DXT1: its one block, four colours and transparent texels).
    IDirect3DTexture9* MakeTexture(D3DFORMAT i_format)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, i_format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        if (texture == nullptr)
        {
            return nullptr;
        }
        Keep(texture);
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        if (i_format == D3DFMT_DXT1)
        {
            // Colour 0 orange, colour 1 blue (colour 0 <= colour 1: index 3 is transparent black).
            const BYTE block[8] = {0x1F, 0x00, 0xE0, 0xFB, 0x1B, 0x6C, 0xB1, 0xE4};
            std::memcpy(locked.pBits, block, sizeof(block));
        }
        else
        {
            for (UINT y = 0; y < 4; ++y)
            {
                DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < 4; ++x)
                {
                    row[x] = ((0x30 + 0x40 * x) << 24) | ((0x20 + 0x50 * y) << 16) | ((0xE0 - 0x30 * x) << 8)
                             | (0x10 + 0x30 * y);
                }
            }
        }
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    void DrawColoursWithABaseVertex()
    {
        UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
        UseDeclaration(DeviceTesting::kColorVertexElements);
        // Vertices 0-3 are never drawn; 4-7 a quad of four colours, 8-11 a line loop's corners.
        UseVertices(
            std::vector<ColorVertex>{{-1, -1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF},
                {-1, -1, 0.5f, 0xFFFFFFFF}, {-0.9f, -0.9f, 0.5f, 0xFFFF0000}, {-0.9f, 0.9f, 0.5f, 0xFF00FF00},
                {0.1f, -0.9f, 0.5f, 0xFF0000FF}, {0.1f, 0.9f, 0.5f, 0x80804020}, {0.3f, -0.5f, 0.5f, 0xFFFFFF00},
                {0.3f, 0.5f, 0.5f, 0xFF00FFFF}, {0.9f, 0.5f, 0.5f, 0xFFFF00FF}, {0.9f, -0.5f, 0.5f, 0xFFFFFFFF}});
        ASSERT_EQ(m_device->SetIndices(MakeIndices({0, 1, 2, 2, 1, 3, 0, 1, 1, 2, 2, 3, 3, 0})), D3D_OK);
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
        // A line list, each line's last pixel drawn as a point at the base vertex too.
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_LINELIST, 8, 0, 4, 6, 4), D3D_OK);
        // Blended over what is there, after a draw without a base vertex.
        UseVertices(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.4f, 0x80FFFFFF));
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    }

    // The texture's colours on the left, its alpha as grey on the right.
    void DrawTexture(D3DFORMAT i_format)
    {
        const char* kAlphaPixelShader = "ps_2_0\n"
                                        "dcl t0.xy\n"
                                        "dcl_2d s0\n"
                                        "texld r0, t0, s0\n"
                                        "mov r1, r0.w\n"
                                        "mov oC0, r1\n";
        UseDeclaration(DeviceTesting::kTexturedVertexElements);
        ASSERT_EQ(m_device->SetTexture(0, MakeTexture(i_format)), D3D_OK);

        // Texel edges off the pixel centres, where either side may be sampled.
        const float low = 0.013f;
        const float high = low + 0.97f;
        UseVertices(std::vector<TexturedVertex>{{-1, -1, 0.5f, low, high}, {-1, 1, 0.5f, low, low},
            {0, -1, 0.5f, high, high}, {0, 1, 0.5f, high, low}, {0, -1, 0.5f, low, high}, {0, 1, 0.5f, low, low},
            {1, -1, 0.5f, high, high}, {1, 1, 0.5f, high, low}});
        UseShaders(DeviceTesting::kTextureVertexShader, DeviceTesting::kTexturePixelShader);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        UseShaders(DeviceTesting::kTextureVertexShader, kAlphaPixelShader);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    }
};

TEST_F(EsDeviceTest, VertexColoursAndIndexedDrawsWithABaseVertexGiveTheDesktopFrame)
{
    ExpectSameFrameOnBoth("colours");
}

TEST_F(EsDeviceTest, TexturesOfEveryFormatSampleAsOnDesktop)
{
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_DXT1})
    {
        SCOPED_TRACE(format);
        ExpectSameFrameOnBoth("texture " + std::to_string(format));
    }
}

// Started by DrawOnWebGl2Emulation, which names the scene and the file and
// gives the process WebGL 2's list.
class EsFrameWriter : public EsDeviceTest
{
protected:
    void SetUp() override { setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1); }
};

TEST_F(EsFrameWriter, DISABLED_WritesTheSceneOnEs)
{
    const char* scene = std::getenv(kSceneVariable);
    const char* frameFile = std::getenv(kFrameVariable);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(frameFile, nullptr);
    MakeDevice("es");
    ASSERT_NE(m_device, nullptr);
    // WebGL 2's path: every replacement in use.
    ASSERT_FALSE(PortD3D9::gl.hasClipControl);
    ASSERT_FALSE(PortD3D9::gl.hasBaseVertex);
    ASSERT_FALSE(PortD3D9::gl.hasS3tc);
    ClearTo(kBlack);
    DrawScene(scene);
    ReadBack();
    std::ofstream file(frameFile, std::ios::binary);
    file.write(
        reinterpret_cast<const char*>(m_pixels.data()), static_cast<std::streamsize>(m_pixels.size() * sizeof(DWORD)));
    ASSERT_TRUE(file.good());
    ReleaseDevice();
}

// Three strips of alpha 0x40, 0x80 and 0xC0 against a reference of 0x80:
// which of them each function keeps, on each kind of context (a process
// each: on one driver kept loaded, as under the sanitizers, SDL makes no
// second kind of context in the same process).
class EsAlphaTest : public EsDeviceTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(EsAlphaTest, KeepsThePixelsEachFunctionPasses)
{
    const struct
    {
        const char* name;
        DWORD function;
        bool keeps[3];
    } cases[] = {
        {"NEVER", D3DCMP_NEVER, {false, false, false}},
        {"LESS", D3DCMP_LESS, {true, false, false}},
        {"EQUAL", D3DCMP_EQUAL, {false, true, false}},
        {"LESSEQUAL", D3DCMP_LESSEQUAL, {true, true, false}},
        {"GREATER", D3DCMP_GREATER, {false, false, true}},
        {"NOTEQUAL", D3DCMP_NOTEQUAL, {true, false, true}},
        {"GREATEREQUAL", D3DCMP_GREATEREQUAL, {false, true, true}},
        {"ALWAYS", D3DCMP_ALWAYS, {true, true, true}},
    };
    {
        MakeDevice(GetParam());
        ASSERT_NE(m_device, nullptr);
        UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
        UseDeclaration(DeviceTesting::kColorVertexElements);
        std::vector<ColorVertex> strips = Quad(-1, -1, -1.0f / 3, 1, 0.5f, 0x40FF0000);
        for (const ColorVertex& vertex : Quad(-1.0f / 3, -1, 1.0f / 3, 1, 0.5f, 0x80FF0000))
        {
            strips.push_back(vertex);
        }
        for (const ColorVertex& vertex : Quad(1.0f / 3, -1, 1, 1, 0.5f, 0xC0FF0000))
        {
            strips.push_back(vertex);
        }
        UseVertices(strips);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAREF, 0x80), D3D_OK);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            ClearTo(kBlack);
            ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), D3D_OK);
            ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAFUNC, c.function), D3D_OK);
            ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 6), D3D_OK);
            ReadBack();
            for (int strip = 0; strip < 3; ++strip)
            {
                ExpectPixel(kWidth / 6 + strip * kWidth / 3, kHeight / 2, c.keeps[strip] ? 0xFFFF0000 : kBlack);
            }
        }
        // Off, the test keeps everything whatever its function.
        ClearTo(kBlack);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NEVER), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 6), D3D_OK);
        ReadBack();
        ExpectPixel(kWidth / 6, kHeight / 2, 0xFFFF0000);
        ReleaseDevice();
    }
}

INSTANTIATE_TEST_SUITE_P(EsDeviceTest, EsAlphaTest, testing::Values("desktop", "es"),
    [](const testing::TestParamInfo<const char*>& i_info) { return std::string(i_info.param); });

// ES has no glPolygonMode: wireframe draws solid there, and says so once.
TEST_F(EsDeviceTest, WireframeDrawsSolidTrianglesWithOneLine)
{
    MakeDevice("es");
    ASSERT_NE(m_device, nullptr);
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    UseVertices(Quad(-1, -1, 1, 1, 0.5f, 0xFF00FF00));
    ClearTo(kBlack);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME), D3D_OK);
    testing::internal::CaptureStderr();
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    const std::vector<std::string> lines = DiagnosticLines::Of(testing::internal::GetCapturedStderr());
    ReadBack();
    ExpectPixel(kWidth / 2, kHeight / 2, 0xFF00FF00);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[d3d9] DrawPrimitive: D3DFILL_WIREFRAME: GL has no glPolygonMode: triangles are drawn solid");
    ReleaseDevice();
}

// A driver whose desktop GL is older than the device needs, beside ES (as
// on some boards): unset, the variable lets the device take ES; "desktop"
// makes CreateDevice fail.
TEST_F(EsDeviceTest, ADesktopGlTooOldForTheDeviceLeavesItToEs)
{
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    unsetenv(PortD3D9::kGlContextVariable);
    DeviceTest::SetUp();
    ASSERT_NE(m_device, nullptr);
    EXPECT_TRUE(PortD3D9::gl.isEs);
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    UseVertices(Quad(-1, -1, 1, 1, 0.5f, 0xFF00FF00));
    ClearTo(kBlack);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(kWidth / 2, kHeight / 2, 0xFF00FF00);
    ReleaseDevice();

    setenv(PortD3D9::kGlContextVariable, "desktop", 1);
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(kWidth, kHeight);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                  &parameters, &device),
        D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(direct3d->Release(), 0u);
}

// The alpha test's added instructions on the game's own pixel shaders
// (ps_3_0, with constants and temporaries of their own): MojoShader's GLSL
// ES of each discards the pixel; a shader writing no colour is left alone.
TEST(AlphaTestTokensTest, TheGamesPixelShadersTranslateWithEveryFunction)
{
    const char* files[] = {
        "data/fragmentShader.shd", "data/fragmentShaderSprite.shd", "data/fragmentShaderDebugLines.shd"};
    for (const char* path : files)
    {
        SCOPED_TRACE(path);
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 8u);
        std::vector<DWORD> tokens(bytes.size() / 4);
        std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
        for (DWORD function = D3DCMP_NEVER; function < D3DCMP_ALWAYS; ++function)
        {
            SCOPED_TRACE(function);
            const std::vector<DWORD> tested = PortD3D9::WithAlphaTest(tokens.data(), tokens.size(), function, 0x80);
            EXPECT_GT(tested.size(), tokens.size());
            const MOJOSHADER_parseData* parsed = MOJOSHADER_parse(MOJOSHADER_PROFILE_GLSLES, nullptr,
                reinterpret_cast<const unsigned char*>(tested.data()), static_cast<unsigned int>(tested.size() * 4),
                nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
            ASSERT_EQ(parsed->error_count, 0) << parsed->errors[0].error;
            EXPECT_NE(std::string(parsed->output).find("discard"), std::string::npos);
            MOJOSHADER_freeParseData(parsed);
        }
    }
    const std::vector<DWORD> noColor = DeviceTesting::Assemble("ps_2_0\n"
                                                               "dcl t0.xy\n"
                                                               "mov oDepth, t0.x\n");
    EXPECT_EQ(PortD3D9::WithAlphaTest(noColor.data(), noColor.size(), D3DCMP_GREATER, 0x80), noColor);
}

// The variable's values: one kind alone, or desktop GL first and ES after it.
TEST(GlProfileTest, TheVariableChoosesTheKindsOfContextToTry)
{
    using PortD3D9::GlProfile;
    const struct
    {
        const char* value;
        std::vector<GlProfile> profiles;
        bool reported;
    } cases[] = {
        {nullptr, {GlProfile::Desktop, GlProfile::Es}, false}, {"", {GlProfile::Desktop, GlProfile::Es}, false},
        {"desktop", {GlProfile::Desktop}, false}, {"es", {GlProfile::Es}, false},
        {"gles", {GlProfile::Desktop, GlProfile::Es}, true},
        {"ES", {GlProfile::Desktop, GlProfile::Es}, false},  // said once per process
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        testing::internal::CaptureStderr();
        EXPECT_EQ(PortD3D9::ChooseGlProfiles(c.value), c.profiles);
        const std::vector<std::string> lines = DiagnosticLines::Of(testing::internal::GetCapturedStderr());
        if (c.reported)
        {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "[d3d9] CreateDevice: BRAX_GL_CONTEXT=gles: not \"desktop\" or \"es\": desktop GL is "
                                "tried first, then OpenGL ES");
        }
        else
        {
            EXPECT_TRUE(lines.empty());
        }
    }
}
}
