// The game's shaders drawing the game's data on the port's device: the
// matrix convention, the lighting, the colour modifier, the sprite's texels
// and alpha, and the debug lines' colour.
#include "data_device.h"

#include "engine/mesh.h"

namespace
{
const D3DVERTEXELEMENT9 s_spriteElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

const D3DVERTEXELEMENT9 s_lineElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// The game's camera: looks along +z from 2.5 above and 10 behind the origin.
void CameraMatrices(float i_aspect, D3DXMATRIX* o_worldToView, D3DXMATRIX* o_viewToScreen)
{
    D3DXMatrixTranslation(o_worldToView, 0.0f, -2.5f, 10.0f);
    D3DXMatrixPerspectiveFovLH(o_viewToScreen, 60.0f * 0.017453292f, i_aspect, 0.1f, 100.0f);
}

class MaterialShaders : public DataDeviceTest
{
protected:
    void SetUp() override
    {
        CreateDevice(64, 48);
        UseShaders("data/vertexShader.shd", "data/fragmentShader.shd", &m_pVertexTable, &m_pPixelTable);
        UseDeclaration(Mesh::kVertexElements);

        // The floor tile, as the game's mesh loader puts it in its buffers.
        const std::vector<std::uint8_t> mesh = ReadBinaryFile("data/plane.mesh.bin");
        ASSERT_GE(mesh.size(), 8u);
        std::memcpy(&m_vertexCount, &mesh[0], 4);
        std::memcpy(&m_indexCount, &mesh[4], 4);
        IDirect3DVertexBuffer9* vertices = MakeVertexBuffer(&mesh[8], m_vertexCount * 60);
        ASSERT_NE(vertices, nullptr);
        ASSERT_EQ(m_pDevice->SetStreamSource(0, vertices, 0, 60), D3D_OK);
        IDirect3DIndexBuffer9* indices = nullptr;
        ASSERT_EQ(m_pDevice->CreateIndexBuffer(
                      m_indexCount * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indices, nullptr),
            D3D_OK);
        Keep(indices);
        void* locked = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, &locked, 0), D3D_OK);
        std::memcpy(locked, &mesh[8 + m_vertexCount * 60], m_indexCount * 4);
        ASSERT_EQ(indices->Unlock(), D3D_OK);
        ASSERT_EQ(m_pDevice->SetIndices(indices), D3D_OK);

        BindSampler("g_color_sampler", LoadTexture("data/greyBrick.dds"));
        // The fabric's nearly flat normal map keeps the lighting checks away from
        // the brick edges' steep slopes.
        BindSampler("g_normal_sampler", LoadTexture("data/characterNormal.dds"));

        D3DXMATRIX worldToView, viewToScreen, modelToWorld;
        CameraMatrices(64.0f / 48.0f, &worldToView, &viewToScreen);
        D3DXMatrixIdentity(&modelToWorld);
        SetMatrix("g_transform_worldToView", worldToView);
        SetMatrix("g_transform_viewToScreen", viewToScreen);
        SetMatrix("g_transform_modelToWorld", modelToWorld);
        ASSERT_TRUE(SUCCEEDED(m_pPixelTable->SetDefaults(m_pDevice)));
        SetFloats("g_light_ambient", 0.2f, 0.2f, 0.2f);
        SetFloats("g_light_directional_color", 1.0f, 1.0f, 1.0f);
        SetFloats("g_light_directional_direction", 0.0f, -1.0f, 0.0f);
    }

    void BindSampler(const char* i_name, IDirect3DTexture9* i_texture)
    {
        const D3DXHANDLE handle = m_pPixelTable->GetConstantByName(nullptr, i_name);
        ASSERT_NE(handle, nullptr) << i_name;
        ASSERT_EQ(m_pDevice->SetTexture(m_pPixelTable->GetSamplerIndex(handle), i_texture), D3D_OK);
    }

    void SetMatrix(const char* i_name, const D3DXMATRIX& i_matrix)
    {
        const D3DXHANDLE handle = m_pVertexTable->GetConstantByName(nullptr, i_name);
        ASSERT_NE(handle, nullptr) << i_name;
        ASSERT_TRUE(SUCCEEDED(m_pVertexTable->SetMatrix(m_pDevice, handle, &i_matrix)));
    }

    void SetFloats(const char* i_name, float i_x, float i_y, float i_z)
    {
        const float values[3] = {i_x, i_y, i_z};
        const D3DXHANDLE handle = m_pPixelTable->GetConstantByName(nullptr, i_name);
        ASSERT_NE(handle, nullptr) << i_name;
        ASSERT_TRUE(SUCCEEDED(m_pPixelTable->SetFloatArray(m_pDevice, handle, values, 3)));
    }

    // The floor tile's centre lands at about (32, 34) of the 64 x 48 frame.
    DWORD DrawAndProbeTileCentre()
    {
        Clear(0xFF000000);
        EXPECT_EQ(
            m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_vertexCount, 0, m_indexCount / 3), D3D_OK);
        return Pixel(32, 36);
    }

    ID3DXConstantTable* m_pVertexTable = nullptr;
    ID3DXConstantTable* m_pPixelTable = nullptr;
    UINT m_vertexCount = 0;
    UINT m_indexCount = 0;
};
}

TEST_F(MaterialShaders, TheTileFacingTheLightIsLitAndSeenFromAbove)
{
    const DWORD lit = DrawAndProbeTileCentre();
    // Grey bricks under white light: a clearly visible, neutral grey.
    EXPECT_GT(Red(lit), 90) << std::hex << lit;
    EXPECT_NEAR(Red(lit), Green(lit), 25) << std::hex << lit;
    EXPECT_NEAR(Blue(lit), Green(lit), 25) << std::hex << lit;
    // Above the horizon of the floor there is nothing.
    EXPECT_EQ(Pixel(32, 4) & 0xFFFFFF, 0u);
}

TEST_F(MaterialShaders, LightFromBelowLeavesOnlyTheAmbientPart)
{
    const DWORD lit = DrawAndProbeTileCentre();
    SetFloats("g_light_directional_direction", 0.0f, 1.0f, 0.0f);
    const DWORD ambient = DrawAndProbeTileCentre();
    // (0.2 + 1) / 0.2: six times darker, give or take the normal map's tilt.
    EXPECT_GT(Red(ambient), 5) << std::hex << ambient;
    EXPECT_GT(Red(lit), 4 * Red(ambient)) << std::hex << lit << " vs " << ambient;
    EXPECT_LT(Red(lit), 8 * Red(ambient)) << std::hex << lit << " vs " << ambient;
}

TEST_F(MaterialShaders, ColorModifierScalesEachChannel)
{
    SetFloats("g_colorModifier", 0.0f, 1.0f, 0.0f);
    const DWORD greenOnly = DrawAndProbeTileCentre();
    EXPECT_EQ(Red(greenOnly), 0) << std::hex << greenOnly;
    EXPECT_EQ(Blue(greenOnly), 0) << std::hex << greenOnly;
    EXPECT_GT(Green(greenOnly), 90) << std::hex << greenOnly;
}

TEST_F(MaterialShaders, ModelToWorldMovesTheMesh)
{
    D3DXMATRIX farAway;
    D3DXMatrixTranslation(&farAway, 100.0f, 0.0f, 0.0f);
    SetMatrix("g_transform_modelToWorld", farAway);
    EXPECT_EQ(DrawAndProbeTileCentre() & 0xFFFFFF, 0u);
}

TEST_F(DataDeviceTest, SpriteShadersShowTheLogoTexelsAndBlendByTheirAlpha)
{
    // One logo texel per pixel.
    CreateDevice(256, 128);
    ID3DXConstantTable* vertexTable = nullptr;
    ID3DXConstantTable* pixelTable = nullptr;
    UseShaders("data/vertexShaderSprite.shd", "data/fragmentShaderSprite.shd", &vertexTable, &pixelTable);
    UseDeclaration(s_spriteElements);
    const D3DXHANDLE sampler = pixelTable->GetConstantByName(nullptr, "g_color_sampler");
    ASSERT_NE(sampler, nullptr);
    ASSERT_EQ(m_pDevice->SetTexture(pixelTable->GetSamplerIndex(sampler), LoadTexture("data/logo.dds")), D3D_OK);
    // The sprite's strip: bottom-left, top-left, bottom-right, top-right.
    const float quad[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}};
    IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(quad, sizeof(quad));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(m_pDevice->SetStreamSource(0, buffer, 0, 16), D3D_OK);
    ASSERT_EQ(m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);

    Clear(0xFFFFFFFF);
    ASSERT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // The left stroke of the "B": the letters' warm yellow-orange.
    const DWORD letter = Pixel(39, 40);
    EXPECT_GT(Red(letter), 240) << std::hex << letter;
    EXPECT_GT(Green(letter), 110) << std::hex << letter;
    EXPECT_LT(Blue(letter), 150) << std::hex << letter;

    ASSERT_EQ(m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    Clear(0xFFFFFFFF);
    ASSERT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(Pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);  // clear corner: the white behind shows
    const DWORD panel = Pixel(128, 77);            // the translucent panel darkens the white
    EXPECT_LT(Red(panel), 100) << std::hex << panel;
    EXPECT_GT(Red(panel), 20) << std::hex << panel;
}

TEST_F(DataDeviceTest, DebugLineShadersDrawTheLineInItsColour)
{
    CreateDevice(64, 48);
    ID3DXConstantTable* vertexTable = nullptr;
    ID3DXConstantTable* pixelTable = nullptr;
    UseShaders("data/vertexShaderDebugLines.shd", "data/fragmentShaderDebugLines.shd", &vertexTable, &pixelTable);
    UseDeclaration(s_lineElements);
    D3DXMATRIX worldToView, viewToScreen;
    CameraMatrices(64.0f / 48.0f, &worldToView, &viewToScreen);
    ASSERT_TRUE(SUCCEEDED(vertexTable->SetMatrix(
        m_pDevice, vertexTable->GetConstantByName(nullptr, "g_transform_worldToView"), &worldToView)));
    ASSERT_TRUE(SUCCEEDED(vertexTable->SetMatrix(
        m_pDevice, vertexTable->GetConstantByName(nullptr, "g_transform_viewToScreen"), &viewToScreen)));
    // A vertical green line through the point the camera looks at.
    struct
    {
        float x, y, z;
        D3DCOLOR color;
    } line[2] = {{0.0f, -50.0f, 0.0f, 0xFF00FF00}, {0.0f, 50.0f, 0.0f, 0xFF00FF00}};
    IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(line, sizeof(line));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(m_pDevice->SetStreamSource(0, buffer, 0, 16), D3D_OK);
    Clear(0xFF000000);
    ASSERT_EQ(m_pDevice->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
    const DWORD left = Pixel(31, 24), right = Pixel(32, 24);
    const DWORD onLine = Green(left) > Green(right) ? left : right;
    EXPECT_EQ(onLine & 0xFFFFFF, 0x00FF00u) << std::hex << left << " " << right;
    EXPECT_EQ(Pixel(10, 24) & 0xFFFFFF, 0u);
}
