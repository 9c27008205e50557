// Creating the interface and the device, what CreateDevice refuses, and the
// reference counts that let objects be released in any order.
#include "device_fixture.h"
#include "diagnostic_lines.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
using DeviceTesting::DeviceTest;
using DeviceTesting::MakePresentParameters;

class CreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ClearInjectedFailures();
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
    }
    void TearDown() override
    {
        if (m_direct3d != nullptr)
        {
            EXPECT_EQ(m_direct3d->Release(), 0u);
        }
        PortTest::ClearInjectedFailures();
    }

    HRESULT Create(D3DPRESENT_PARAMETERS* io_parameters, DWORD i_flags, IDirect3DDevice9** o_device,
        D3DDEVTYPE i_type = D3DDEVTYPE_HAL, UINT i_adapter = D3DADAPTER_DEFAULT)
    {
        return m_direct3d->CreateDevice(i_adapter, i_type, nullptr, i_flags, io_parameters, o_device);
    }

    IDirect3D9* m_direct3d = nullptr;
};

TEST(Direct3DCreate9, OnlyTheSdkVersionGivesAnInterface)
{
    for (UINT version : {0u, 31u, 33u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(Direct3DCreate9(version), nullptr) << version;
    }
    PortTest::FailNextCall(PortTest::Direct3DCall::Direct3DCreate9, 1);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    EXPECT_EQ(direct3d->GetAdapterCount(), 1u);
    EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(CreationTest, ImpossibleBackBuffersAndArgumentsFailWithAnErrorCode)
{
    struct Case
    {
        const char* what;
        UINT width, height;
        D3DFORMAT format;
        D3DFORMAT depthFormat;
        DWORD flags;
        D3DDEVTYPE type;
        UINT adapter;
        HRESULT expected;
    };
    const DWORD hardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    const Case cases[] = {
        {"zero width", 0, 48, D3DFMT_X8R8G8B8, D3DFMT_D16, hardware, D3DDEVTYPE_HAL, 0, D3DERR_INVALIDCALL},
        {"zero height", 64, 0, D3DFMT_X8R8G8B8, D3DFMT_D16, hardware, D3DDEVTYPE_HAL, 0, D3DERR_INVALIDCALL},
        {"wider than GL allows", 16385, 48, D3DFMT_X8R8G8B8, D3DFMT_D16, hardware, D3DDEVTYPE_HAL, 0,
            D3DERR_NOTAVAILABLE},
        {"absurd height", 64, 0x7FFFFFFF, D3DFMT_X8R8G8B8, D3DFMT_D16, hardware, D3DDEVTYPE_HAL, 0,
            D3DERR_NOTAVAILABLE},
        {"unsupported back buffer format", 64, 48, D3DFMT_R5G6B5, D3DFMT_D16, hardware, D3DDEVTYPE_HAL, 0,
            D3DERR_NOTAVAILABLE},
        {"colour format as depth format", 64, 48, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, hardware, D3DDEVTYPE_HAL, 0,
            D3DERR_INVALIDCALL},
        {"no vertex processing flag", 64, 48, D3DFMT_X8R8G8B8, D3DFMT_D16, 0, D3DDEVTYPE_HAL, 0, D3DERR_INVALIDCALL},
        {"two vertex processing flags", 64, 48, D3DFMT_X8R8G8B8, D3DFMT_D16,
            hardware | D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DDEVTYPE_HAL, 0, D3DERR_INVALIDCALL},
        {"reference rasteriser", 64, 48, D3DFMT_X8R8G8B8, D3DFMT_D16, hardware, D3DDEVTYPE_REF, 0, D3DERR_NOTAVAILABLE},
        {"second adapter", 64, 48, D3DFMT_X8R8G8B8, D3DFMT_D16, hardware, D3DDEVTYPE_HAL, 1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(c.width, c.height);
        parameters.BackBufferFormat = c.format;
        parameters.AutoDepthStencilFormat = c.depthFormat;
        IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
        EXPECT_EQ(Create(&parameters, c.flags, &device, c.type, c.adapter), c.expected) << c.what;
        EXPECT_EQ(device, nullptr) << c.what;
    }
    EXPECT_EQ(m_direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, hardware, nullptr, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(CreationTest, CreationParametersReportTheBehaviourFlags)
{
    for (DWORD flags : {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
             D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE})
    {
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(32, 32);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(Create(&parameters, flags, &device), D3D_OK);
        D3DDEVICE_CREATION_PARAMETERS creation = {};
        ASSERT_EQ(device->GetCreationParameters(&creation), D3D_OK);
        EXPECT_EQ(creation.BehaviorFlags, flags);
        EXPECT_EQ(creation.AdapterOrdinal, 0u);
        EXPECT_EQ(creation.DeviceType, D3DDEVTYPE_HAL);
        EXPECT_EQ(creation.hFocusWindow, nullptr);
        EXPECT_EQ(device->Release(), 0u);
    }
}

TEST_F(CreationTest, FullScreenAndAlphaBackBuffersHaveTheRequestedSize)
{
    struct Case
    {
        BOOL windowed;
        D3DFORMAT format;
        DWORD clearColor;
        DWORD expected;  // read back
    };
    const Case cases[] = {
        {FALSE, D3DFMT_X8R8G8B8, 0x40102030, 0xFF102030},  // no alpha kept: reads opaque
        {TRUE, D3DFMT_A8R8G8B8, 0x40102030, 0x40102030},
    };
    for (const Case& c : cases)
    {
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(200, 120);
        parameters.Windowed = c.windowed;
        parameters.BackBufferFormat = c.format;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(Create(&parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, &device), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, c.clearColor, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        UINT width = 0;
        UINT height = 0;
        std::vector<DWORD> pixels;
        ASSERT_TRUE(PortTest::ReadBackBuffer(device, &width, &height, &pixels));
        EXPECT_EQ(width, 200u);
        EXPECT_EQ(height, 120u);
        EXPECT_EQ(pixels[120 * 60 + 100], c.expected);
        EXPECT_EQ(device->Release(), 0u);
    }
}

TEST_F(CreationTest, InjectedFailureIsReturnedAndLeavesNoDevice)
{
    D3DPRESENT_PARAMETERS parameters = MakePresentParameters(32, 32);
    IDirect3DDevice9* device = nullptr;
    PortTest::FailNextCall(PortTest::Direct3DCall::CreateDevice, static_cast<DWORD>(D3DERR_NOTAVAILABLE));
    EXPECT_EQ(Create(&parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(m_direct3d->AddRef(), 2u);
    EXPECT_EQ(m_direct3d->Release(), 1u) << "a failed creation keeps no reference";
}

TEST_F(CreationTest, ADriverThatCannotMakeAContextFailsCreationAndSaysWhy)
{
    // Mesa told to load a driver that cannot run here, as with a broken GPU
    // driver install: zink, with no Vulkan driver for it. Mesa reads it when
    // it loads its driver, which is in this test's own process, after this.
    ASSERT_EQ(setenv("MESA_LOADER_DRIVER_OVERRIDE", "zink", 1), 0);
    ASSERT_EQ(setenv("VK_ICD_FILENAMES", "/nonexistent.json", 1), 0);
    ASSERT_EQ(setenv("VK_DRIVER_FILES", "/nonexistent.json", 1), 0);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt == 0 ? "first attempt" : "second attempt");
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(32, 32);
        IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
        testing::internal::CaptureStderr();
        {
#if defined(__SANITIZE_ADDRESS__)
            // Mesa keeps what it allocated for the driver that failed to
            // load until the process ends: the leak check leaves out what is
            // allocated here. That the device itself is gone, the
            // interface's count below shows.
            __lsan::ScopedDisabler mesaKeepsTheFailedDriver;
#endif
            EXPECT_EQ(Create(&parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, &device), D3DERR_NOTAVAILABLE);
        }
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(device, nullptr);
        const std::vector<std::string> lines = DiagnosticLines::Of(written);
        ASSERT_EQ(lines.size(), 1u) << written;
        EXPECT_EQ(lines[0].rfind("[d3d9] CreateDevice: ", 0), 0u) << lines[0];
        // SDL's reason follows what could not be made.
        EXPECT_NE(lines[0].find(": SDL cannot "), std::string::npos) << lines[0];
    }
    EXPECT_EQ(m_direct3d->AddRef(), 2u);
    EXPECT_EQ(m_direct3d->Release(), 1u) << "a failed creation keeps no reference";
}

TEST_F(CreationTest, ObjectsHoldTheirDeviceAndTheDeviceItsInterface)
{
    D3DPRESENT_PARAMETERS parameters = MakePresentParameters(32, 32);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(Create(&parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, &device), D3D_OK);
    EXPECT_EQ(m_direct3d->AddRef(), 3u) << "the device holds one";
    EXPECT_EQ(m_direct3d->Release(), 2u);

    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 16), D3D_OK);
    ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);

    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(buffer->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    EXPECT_EQ(owner->Release(), 3u) << "the application, the buffer and the texture";
    IDirect3D9* direct3d = nullptr;
    ASSERT_EQ(device->GetDirect3D(&direct3d), D3D_OK);
    EXPECT_EQ(direct3d, m_direct3d);
    EXPECT_EQ(direct3d->Release(), 2u);

    // The device goes first, as at the game's shutdown: the resources keep it
    // alive and stay usable until the last of them is released.
    EXPECT_EQ(device->Release(), 2u);
    EXPECT_EQ(m_direct3d->Release(), 1u);
    m_direct3d = nullptr;  // the device still holds it
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);  // frees the device, then the interface
}

// Whatever hands an object out gives the one the application knows: GetDevice
// of every kind of object is the device, each getter the object last set, and
// QueryInterface the device itself (and nothing for an interface it is not).
TEST_F(DeviceTest, EveryObjectAndGetterGivesBackTheApplicationsObjects)
{
    const std::vector<DWORD> vertexTokens = DeviceTesting::Assemble(DeviceTesting::kColorVertexShader);
    const std::vector<DWORD> pixelTokens = DeviceTesting::Assemble(DeviceTesting::kColorPixelShader);
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateVertexDeclaration(DeviceTesting::kColorVertexElements, &declaration), D3D_OK);
    ASSERT_EQ(m_device->CreateVertexShader(vertexTokens.data(), &vertexShader), D3D_OK);
    ASSERT_EQ(m_device->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
    Keep(vertices);
    Keep(indices);
    Keep(texture);
    Keep(declaration);
    Keep(vertexShader);
    Keep(pixelShader);

    const auto expectOwner = [this](const char* i_what, auto* i_object)
    {
        SCOPED_TRACE(i_what);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(i_object->GetDevice(&device), D3D_OK);
        EXPECT_EQ(device, m_device);
        EXPECT_EQ(device->Release(), 7u) << "the application and the six objects";
        EXPECT_EQ(i_object->GetDevice(nullptr), D3DERR_INVALIDCALL);
    };
    expectOwner("vertex buffer", vertices);
    expectOwner("index buffer", indices);
    expectOwner("texture", texture);
    expectOwner("declaration", declaration);
    expectOwner("vertex shader", vertexShader);
    expectOwner("pixel shader", pixelShader);

    ASSERT_EQ(m_device->SetStreamSource(1, vertices, 16, 16), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indices), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(2, texture), D3D_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(m_device->SetVertexShader(vertexShader), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShader), D3D_OK);
    IDirect3DVertexBuffer9* gotVertices = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    ASSERT_EQ(m_device->GetStreamSource(1, &gotVertices, &offset, &stride), D3D_OK);
    IDirect3DIndexBuffer9* gotIndices = nullptr;
    ASSERT_EQ(m_device->GetIndices(&gotIndices), D3D_OK);
    IDirect3DBaseTexture9* gotTexture = nullptr;
    ASSERT_EQ(m_device->GetTexture(2, &gotTexture), D3D_OK);
    IDirect3DVertexDeclaration9* gotDeclaration = nullptr;
    ASSERT_EQ(m_device->GetVertexDeclaration(&gotDeclaration), D3D_OK);
    IDirect3DVertexShader9* gotVertexShader = nullptr;
    ASSERT_EQ(m_device->GetVertexShader(&gotVertexShader), D3D_OK);
    IDirect3DPixelShader9* gotPixelShader = nullptr;
    ASSERT_EQ(m_device->GetPixelShader(&gotPixelShader), D3D_OK);
    EXPECT_EQ(gotVertices, vertices);
    EXPECT_EQ(gotIndices, indices);
    EXPECT_EQ(gotTexture, texture);
    EXPECT_EQ(gotDeclaration, declaration);
    EXPECT_EQ(gotVertexShader, vertexShader);
    EXPECT_EQ(gotPixelShader, pixelShader);
    // Each getter gave one reference, on top of the application's own.
    for (IUnknown* got :
        std::vector<IUnknown*>{gotVertices, gotIndices, gotTexture, gotDeclaration, gotVertexShader, gotPixelShader})
    {
        EXPECT_EQ(got->Release(), 1u);
    }
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(stride, 16u);

    void* same = nullptr;
    ASSERT_EQ(m_device->QueryInterface(IID_IDirect3DDevice9, &same), S_OK);
    EXPECT_EQ(same, m_device);
    EXPECT_EQ(m_device->Release(), 7u);
    ASSERT_EQ(m_device->QueryInterface(IID_IUnknown, &same), S_OK);
    EXPECT_EQ(same, static_cast<IUnknown*>(m_device));
    EXPECT_EQ(m_device->Release(), 7u);
    const IID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    same = &same;
    EXPECT_EQ(m_device->QueryInterface(unknown, &same), E_NOINTERFACE);
    EXPECT_EQ(same, nullptr);
    ASSERT_EQ(m_device->SetTexture(2, nullptr), D3D_OK);
}

// The device a program renders with is the newest one still alive.
TEST_F(CreationTest, TheNewestDeviceAliveIsTheOneProgramsRenderWith)
{
    D3DPRESENT_PARAMETERS parameters = MakePresentParameters(32, 32);
    IDirect3DDevice9* first = nullptr;
    IDirect3DDevice9* second = nullptr;
    ASSERT_EQ(Create(&parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, &first), D3D_OK);
    EXPECT_EQ(PortTest::GetNewestDevice(), first);
    ASSERT_EQ(Create(&parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, &second), D3D_OK);
    EXPECT_EQ(PortTest::GetNewestDevice(), second);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(PortTest::GetNewestDevice(), first) << "the newest gone, the one before it";
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(PortTest::GetNewestDevice(), nullptr);
}

TEST_F(DeviceTest, ProfilingMarkersNestAndReportTheirLevel)
{
    EXPECT_EQ(D3DPERF_EndEvent(), -1) << "nothing open";
    EXPECT_EQ(D3DPERF_BeginEvent(0, L"Draw Meshes"), 0);
    EXPECT_EQ(D3DPERF_BeginEvent(0xFF00FF00, L"Draw Mesh"), 1);
    EXPECT_EQ(D3DPERF_EndEvent(), 1);
    EXPECT_EQ(D3DPERF_EndEvent(), 0);
    EXPECT_EQ(D3DPERF_BeginEvent(0, nullptr), 0);
    EXPECT_EQ(D3DPERF_EndEvent(), 0);
    // Deeper than GL's group stack: still balanced, and the device still draws.
    for (int i = 0; i < 300; ++i)
    {
        D3DPERF_BeginEvent(0, L"deep");
    }
    for (int i = 0; i < 300; ++i)
    {
        D3DPERF_EndEvent();
    }
    EXPECT_EQ(D3DPERF_EndEvent(), -1);
    ClearTo(0xFF00FF00);
    ReadBack();
    ExpectPixel(1, 1, 0xFF00FF00, 0);
}
}
