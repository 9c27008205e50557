// The diagnostic lines of the port's device and of D3DX: a call that fails
// for a reason its caller cannot see writes one line naming the call, the
// object and the reason. On Linux they go to standard error (D3DX writes
// them with OutputDebugStringA, which the port sends there), so these cases
// run on the port only.
#include "d3dx_ctab_builder.h"
#include "d3dx_dds_builder.h"
#include "d3dx_device_fixture.h"
#include "device_fixture.h"
#include "diagnostic_lines.h"

#include <port_testing.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace
{
class DiagnosticsTest : public D3DXDeviceTest
{
protected:
    void StartCapture() { testing::internal::CaptureStderr(); }

    // The diagnostic lines written since StartCapture; nothing else may have been written.
    std::vector<std::string> CapturedLines()
    {
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(DiagnosticLines::Without(written), "") << written;
        return DiagnosticLines::Of(written);
    }
};

TEST_F(DiagnosticsTest, ATextureThatCannotBeLoadedIsNamedWithTheReason)
{
    DdsBuilder::Bytes unknownFormat = DdsBuilder::MakeDds(D3DFMT_DXT1, 4, 4, 1);
    DdsBuilder::Put(&unknownFormat, DdsBuilder::offsetFourCC, 0x32495441);  // "ATI2"
    DdsBuilder::Bytes tooWide = DdsBuilder::MakeDds(D3DFMT_A8R8G8B8, 4, 4, 1);
    DdsBuilder::Put(&tooWide, DdsBuilder::offsetWidth, 20000);
    DdsBuilder::Bytes shortened = DdsBuilder::MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3);
    shortened.resize(shortened.size() - 1);
    const struct
    {
        const char* name;
        DdsBuilder::Bytes bytes;  // empty: no such file
        const char* reason;
    } cases[] = {
        {"no_such_file.dds", {}, "cannot open the file: The system cannot find the file specified."},
        {"not_a_dds.dds", {'h', 'e', 'l', 'l', 'o'}, "not a DDS file: no \"DDS \" magic and header of 124 bytes"},
        {"unknown_format.dds", unknownFormat, "a pixel format not provided (only DXT1, DXT3, DXT5, "},
        {"too_wide.dds", tooWide, "too large or empty: a side is 0 or more than 16384 pixels"},
        {"shortened.dds", shortened, "shorter than its levels need"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.bytes.empty() ? std::string(testing::TempDir()) + c.name : WriteTemporaryFile(c.name, c.bytes);
        IDirect3DTexture9* texture = nullptr;
        StartCapture();
        EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), D3DXERR_INVALIDDATA);
        const std::vector<std::string> lines = CapturedLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("[d3dx9] D3DXCreateTextureFromFileA: \"" + path + "\": " + c.reason, 0), 0u)
            << lines[0];
    }

    IDirect3DTexture9* texture = nullptr;
    StartCapture();
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_pDevice, "hello", 5, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(CapturedLines(), (std::vector<std::string>{"[d3dx9] D3DXCreateTextureFromFileInMemory: 5 bytes in "
                                                         "memory: not a DDS file: no \"DDS \" magic and header of "
                                                         "124 bytes"}));

    // What the device refused, with its result.
    const DdsBuilder::Bytes file = DdsBuilder::MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3);
    PortTest::FailNextCall(PortTest::Direct3DCall::CreateTexture, static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY));
    StartCapture();
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_pDevice, file.data(), static_cast<UINT>(file.size()), &texture),
        D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(CapturedLines(),
        (std::vector<std::string>{"[d3dx9] D3DXCreateTextureFromFileInMemory: " + std::to_string(file.size())
                                  + " bytes in memory: the device could not create a 4 x 4 A8R8G8B8 texture of 3 "
                                    "levels: 0x8876017C"}));
    PortTest::ClearInjectedFailures();
}

TEST_F(DiagnosticsTest, ARefusedConstantTableSaysWhy)
{
    std::vector<BYTE> block = CtabBuilder::BuildBlock(0xFFFE0200, {CtabBuilder::Float4Constant("g_value", 0, 4)});
    // The constants' offset points past the table.
    CtabBuilder::PutDword(&block, 16, 0x10000);
    const std::vector<DWORD> shader = CtabBuilder::BuildShader(0xFFFE0200, block);
    ID3DXConstantTable* table = nullptr;
    StartCapture();
    EXPECT_EQ(D3DXGetShaderConstantTable(shader.data(), &table), D3DXERR_INVALIDDATA);
    EXPECT_EQ(CapturedLines(), (std::vector<std::string>{"[d3dx9] D3DXGetShaderConstantTable: vs_2_0 shader: no "
                                                         "constant table (CTAB comment) that reads cleanly before "
                                                         "the END token"}));
}

TEST_F(DiagnosticsTest, AShaderTheDeviceCannotMakeIsNamedWithTheReason)
{
    using DeviceTesting::Assemble;
    const std::vector<DWORD> pixel = Assemble(DeviceTesting::kColorPixelShader);
    // mov to a sampler register: well-formed, but MojoShader cannot translate it.
    const std::vector<DWORD> untranslatable = {0xFFFE0200, 0x02000001, 0x880F0000, 0x90E40000, 0x0000FFFF};
    const std::vector<DWORD> modelOne = {0xFFFE0101, 0x0000FFFF};
    const struct
    {
        const DWORD* tokens;
        const char* line;
    } cases[] = {
        {nullptr, "[d3d9] CreateVertexShader: no shader (a null token pointer): there are no tokens to create it from"},
        {pixel.data(), "[d3d9] CreateVertexShader: ps_2_0 shader: these are a pixel shader's tokens"},
        {modelOne.data(),
            "[d3d9] CreateVertexShader: vs_1_1 shader: its shader model is not one the device takes (2_0, 2_x or 3_0)"},
        {untranslatable.data(), "[d3d9] CreateVertexShader: vs_2_0 shader of 20 bytes: MojoShader cannot translate "
                                "it: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        IDirect3DVertexShader9* shader = nullptr;
        StartCapture();
        EXPECT_EQ(m_pDevice->CreateVertexShader(c.tokens, &shader), D3DERR_INVALIDCALL);
        const std::vector<std::string> lines = CapturedLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
    }
}

// The fuzz targets feed bad input by the thousand: they drop the lines.
TEST_F(DiagnosticsTest, DroppedDebugOutputReachesNothing)
{
    IDirect3DVertexShader9* shader = nullptr;
    PortTest::DropDebugOutput(true);
    StartCapture();
    EXPECT_EQ(m_pDevice->CreateVertexShader(nullptr, &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_pDevice, "hello", 5, reinterpret_cast<IDirect3DTexture9**>(&shader)),
        D3DXERR_INVALIDDATA);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    PortTest::DropDebugOutput(false);
}

TEST_F(DiagnosticsTest, ADrawWithoutShadersIsSaidToBeSkippedOnce)
{
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexDeclaration(DeviceTesting::kColorVertexElements, &declaration), D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(
        m_pDevice->CreateVertexBuffer(3 * sizeof(DeviceTesting::ColorVertex), 0, 0, D3DPOOL_MANAGED, &buffer, nullptr),
        D3D_OK);
    ASSERT_EQ(m_pDevice->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(m_pDevice->SetStreamSource(0, buffer, 0, sizeof(DeviceTesting::ColorVertex)), D3D_OK);
    StartCapture();
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(CapturedLines(), (std::vector<std::string>{"[d3d9] DrawPrimitive: no vertex or pixel shader: the draw "
                                                         "is skipped, and every later one without both shaders: the "
                                                         "device has no fixed-function pipeline"}));
    m_pDevice->SetStreamSource(0, nullptr, 0, 0);
    m_pDevice->SetVertexDeclaration(nullptr);
    buffer->Release();
    declaration->Release();
}

#ifndef NDEBUG
// Debug builds hear the driver's errors through KHR_debug, which Mesa has.
TEST_F(DiagnosticsTest, AGlErrorIsReportedInDebugBuilds)
{
    // GL's entry points, as the port finds them: through SDL, which loaded the driver.
    typedef void* (*GetProcAddress)(const char*);
    const GetProcAddress getProcAddress =
        reinterpret_cast<GetProcAddress>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress"));
    ASSERT_NE(getProcAddress, nullptr);
    typedef void (*GetIntegerv)(unsigned int, int*);
    const GetIntegerv getIntegerv = reinterpret_cast<GetIntegerv>(getProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    int value = 0;
    StartCapture();
    getIntegerv(0xFFFF, &value);  // no such parameter: GL_INVALID_ENUM, with the device's context current
    const std::vector<std::string> lines = CapturedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[d3d9] OpenGL: error ", 0), 0u) << lines[0];
}
#endif
}
