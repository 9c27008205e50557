// Creating the interface and the device, what CreateDevice refuses, and the
// reference counts that let objects be released in any order.
#include "device_fixture.h"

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
        EXPECT_EQ(Direct3DCreate9(version), nullptr) << version;
    PortTest::FailNextCall("Direct3DCreate9", 1);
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
        {"reference rasteriser", 64, 48, D3DFMT_X8R8G8B8, D3DFMT_D16, hardware, D3DDEVTYPE_REF, 0,
         D3DERR_NOTAVAILABLE},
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
    PortTest::FailNextCall("CreateDevice", static_cast<DWORD>(D3DERR_NOTAVAILABLE));
    EXPECT_EQ(Create(&parameters, D3DCREATE_HARDWARE_VERTEXPROCESSING, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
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
        D3DPERF_BeginEvent(0, L"deep");
    for (int i = 0; i < 300; ++i)
        D3DPERF_EndEvent();
    EXPECT_EQ(D3DPERF_EndEvent(), -1);
    ClearTo(0xFF00FF00);
    ReadBack();
    ExpectPixel(1, 1, 0xFF00FF00, 0);
}
}
