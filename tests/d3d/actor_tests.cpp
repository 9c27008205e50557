// Actors on a real device: each loads its own material and mesh, and drawing
// hands the camera, the light and its placement to the shaders.
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/directionallight.h"

#include "engine_device_fixture.h"

#include <array>
#include <memory>

namespace
{
typedef std::array<float, 4> Register;

class ActorTest : public EngineDeviceTest
{
protected:
    void SetUp() override
    {
        EngineDeviceTest::SetUp();
        m_camera.Initialize(D3DXVECTOR3(0.0f, 2.5f, -10.0f), 0.1f, 100.0f, 60.0f);
        m_light.Initialize(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXVECTOR3(0.9f, 0.8f, 0.7f));
    }

    std::unique_ptr<Engine::Actor> MakeTile(D3DXVECTOR3 i_position)
    {
        std::unique_ptr<Engine::Actor> actor(new Engine::Actor("slow", i_position, D3DXVECTOR3(0.0f, 0.0f, 0.0f),
            D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), 180.0f,
            "data/redBrick.material", "data/plane.mesh.bin", 1.0f));
        actor->SetLight(&m_light);
        actor->SetCamera(&m_camera);
        actor->LoadMaterial(m_device, m_window.Get());
        EXPECT_TRUE(actor->LoadMesh(m_device, m_window.Get()));
        return actor;
    }

    Register VertexRegister(UINT i_index)
    {
        Register values = {};
        EXPECT_EQ(m_device->GetVertexShaderConstantF(i_index, values.data(), 1), D3D_OK);
        return values;
    }

    IDirect3DBaseTexture9* BoundTexture(DWORD i_sampler)
    {
        IDirect3DBaseTexture9* texture = nullptr;
        EXPECT_EQ(m_device->GetTexture(i_sampler, &texture), D3D_OK);
        if (texture)
        {
            texture->Release();
        }
        return texture;
    }

    Graphics::Camera m_camera;
    Graphics::DirectionalLight m_light;
};
}

TEST_F(ActorTest, LoadingSetsTheLightColoursOnce)
{
    std::unique_ptr<Engine::Actor> tile = MakeTile(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    Register ambient = {};
    Register color = {};
    ASSERT_EQ(m_device->GetPixelShaderConstantF(1, ambient.data(), 1), D3D_OK);
    ASSERT_EQ(m_device->GetPixelShaderConstantF(2, color.data(), 1), D3D_OK);
    EXPECT_FLOAT_EQ(ambient[0], 0.2f);
    EXPECT_FLOAT_EQ(ambient[2], 0.2f);
    EXPECT_FLOAT_EQ(color[0], 0.9f);
    EXPECT_FLOAT_EQ(color[1], 0.8f);
    EXPECT_FLOAT_EQ(color[2], 0.7f);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
}

TEST_F(ActorTest, DrawSendsTheMatricesOfTheCameraAndTheActor)
{
    std::unique_ptr<Engine::Actor> tile = MakeTile(D3DXVECTOR3(1.0f, 0.0f, 5.0f));
    BeginFrame();
    tile->Draw();
    EndFrameAndReadBack();

    // Column constants: register i holds column i of each matrix.
    const D3DXMATRIX matrices[] = {tile->GetModelToWorld(), m_camera.GetWorldToView(), m_camera.GetViewToScreen()};
    for (UINT m = 0; m < 3; ++m)
    {
        for (UINT column = 0; column < 4; ++column)
        {
            const Register actual = VertexRegister(4 * m + column);
            for (UINT row = 0; row < 4; ++row)
            {
                EXPECT_FLOAT_EQ(actual[row], matrices[m](row, column)) << "matrix " << m << " column " << column;
            }
        }
    }
    // The tile lies below the camera's eye line: drawn in the lower half only.
    EXPECT_EQ(Pixel(320, 60), 0xFF000000u);
    EXPECT_NE(Pixel(340, 311), 0xFF000000u);
}

TEST_F(ActorTest, EachActorTogglesItsOwnCopyOfTheTextures)
{
    std::unique_ptr<Engine::Actor> first = MakeTile(D3DXVECTOR3(-5.0f, 0.0f, 0.0f));
    std::unique_ptr<Engine::Actor> second = MakeTile(D3DXVECTOR3(5.0f, 0.0f, 0.0f));
    const std::vector<IDirect3DTexture9*>& firstTextures = first->GetMaterial().GetTextures();
    const std::vector<IDirect3DTexture9*>& secondTextures = second->GetMaterial().GetTextures();
    ASSERT_EQ(firstTextures.size(), 2u);
    ASSERT_EQ(secondTextures.size(), 2u);
    EXPECT_NE(firstTextures[0], secondTextures[0]) << "the same file is loaded once per actor";

    first->ToggleTexture();
    BeginFrame();
    first->Draw();
    EXPECT_EQ(BoundTexture(0), firstTextures[1]);
    second->Draw();
    EXPECT_EQ(BoundTexture(0), secondTextures[0]);
    EndFrameAndReadBack();
}
