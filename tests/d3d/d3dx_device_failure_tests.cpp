// D3DX texture loading when the device fails: failures injected into the
// port's device, so these cases run on Linux only (the rest of the D3DX tests,
// in tests/d3dx/, run on Wine's device as well).
#include "d3dx_dds_builder.h"
#include "d3dx_device_fixture.h"

#include <port_testing.h>

#include <string>

namespace
{
TEST_F(D3DXDeviceTest, TextureLoadingPassesOnTheDevicesFailures)
{
    const std::string path =
        WriteTemporaryFile("d3dx_device_failure_test.dds", DdsBuilder::MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3));
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);

    // The device's own failures come back as they are, and a texture made
    // before a failing lock is released, not handed out.
    PortTest::FailNextCall(PortTest::Direct3DCall::TextureLockRect, static_cast<DWORD>(E_OUTOFMEMORY));
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), E_OUTOFMEMORY);
    EXPECT_EQ(texture, nullptr);
    PortTest::FailNextCall(PortTest::Direct3DCall::CreateTexture, static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY));
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(texture, nullptr);
    PortTest::ClearInjectedFailures();

    ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), D3D_OK);
    texture->Release();
}
}
