// Materials on a real device: the game's material files, texture binding and
// toggling, the constants they write, and what happens without shaders.
#include "engine/material.h"

#include "diagnostic_lines.h"
#include "engine_device_fixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
typedef std::array<float, 4> Register;
typedef std::array<float, 3> Float3;

class MaterialTest : public EngineDeviceTest
{
protected:
    void TearDown() override
    {
        std::remove(m_path.c_str());
        EngineDeviceTest::TearDown();
    }

    // Loads a material the way its actor does, up to the colour modifier.
    void LoadLikeAnActor(Material& io_material, const std::string& i_path)
    {
        io_material.Load(i_path, m_window.Get(), m_device);
        io_material.LoadFragmentShader();
        io_material.LoadVertexShader();
    }

    std::string WriteMaterial(const std::string& i_textures, const std::string& i_colorModifier)
    {
        std::ofstream(m_path) << "return {\n"
                                 "    texture = { "
                              << i_textures
                              << " },\n"
                                 "    normal = { 'data/brickNormal.dds' },\n"
                                 "    shaders = { vertexShader = 'data/vertexShader.shd',"
                                 " fragmentShader = 'data/fragmentShader.shd' },\n"
                                 "    constants = { g_colorModifier = "
                              << i_colorModifier
                              << " },\n"
                                 "}\n";
        return m_path;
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

    // The first three components: what a float3 constant holds.
    Float3 PixelRegister(UINT i_index)
    {
        Register values = {};
        EXPECT_EQ(m_device->GetPixelShaderConstantF(i_index, values.data(), 1), D3D_OK);
        return Float3{values[0], values[1], values[2]};
    }

    Register VertexRegister(UINT i_index)
    {
        Register values = {};
        EXPECT_EQ(m_device->GetVertexShaderConstantF(i_index, values.data(), 1), D3D_OK);
        return values;
    }

    void FillPixelRegisters(float i_value)
    {
        const float values[4 * 4] = {i_value, i_value, i_value, i_value, i_value, i_value, i_value, i_value, i_value,
            i_value, i_value, i_value, i_value, i_value, i_value, i_value};
        ASSERT_EQ(m_device->SetPixelShaderConstantF(0, values, 4), D3D_OK);
    }

    // One file per process: CTest runs these tests side by side.
    const std::string m_path = "/tmp/material-device-test-" + std::to_string(getpid()) + ".material";
};

Float3 Rgb(float i_red, float i_green, float i_blue)
{
    return Float3{i_red, i_green, i_blue};
}
}

TEST_F(MaterialTest, EveryMaterialInDataLoadsWithoutMessages)
{
    // The game's own, with their texture counts; any other file in data/ is
    // loaded the same way.
    const std::map<std::string, std::size_t> gameMaterials = {
        {"data/character.material", 1},
        {"data/redBrick.material", 2},
        {"data/greenBrick.material", 2},
        {"data/greyBrick.material", 2},
    };
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator("data"))
    {
        if (entry.path().extension() == ".material")
        {
            paths.push_back(entry.path().generic_string());
        }
    }
    for (const auto& game : gameMaterials)
    {
        EXPECT_TRUE(std::find(paths.begin(), paths.end(), game.first) != paths.end()) << game.first;
    }
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        Material material;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(material.Load(path, m_window.Get(), m_device));
        EXPECT_TRUE(material.LoadFragmentShader());
        EXPECT_TRUE(material.LoadVertexShader());
        // Neither the game nor the port nor D3DX has anything to say.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const auto game = gameMaterials.find(path);
        if (game != gameMaterials.end())
        {
            EXPECT_EQ(material.GetTextures().size(), game->second);
        }
        ASSERT_FALSE(material.GetTextures().empty());
        for (IDirect3DTexture9* texture : material.GetTextures())
        {
            EXPECT_NE(texture, nullptr);
        }
        EXPECT_NE(material.GetNormalTexture(), nullptr);
        EXPECT_EQ(material.GetColorTexture(), material.GetTextures()[0]);
    }
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
}

// The two slips most easily made in a material file. The game's own output
// stays as it is (Lua's message with nothing appended; a missing texture
// not reported at all); the diagnostic lines say what failed and why.
TEST_F(MaterialTest, AMaterialWithAMissingCommaIsNamedWithTheReason)
{
    std::ofstream(m_path) << "return {\n"
                             "    texture = { 'data/greenBrick.dds', 'data/greenBrickActive.dds' }\n"
                             "    normal = { 'data/brickNormal.dds' },\n"
                             "    shaders = { vertexShader = 'data/vertexShader.shd',"
                             " fragmentShader = 'data/fragmentShader.shd' },\n"
                             "}\n";
    Material material;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(material.Load(m_path, m_window.Get(), m_device));
    EXPECT_FALSE(material.LoadFragmentShader());
    EXPECT_FALSE(material.LoadVertexShader());
    const std::string written = testing::internal::GetCapturedStderr();

    // Lua's message names the file, the line and what is wrong, nothing appended.
    EXPECT_EQ(DiagnosticLines::Without(written), m_path + ":3: '}' expected (to close '{' at line 1) near 'normal'");
    // What the shaders lacked, said by the device right after it.
    const std::vector<std::string> expected = {
        "[d3d9] CreatePixelShader: no shader (a null token pointer): there are no tokens to create it from",
        "[d3d9] CreateVertexShader: no shader (a null token pointer): there are no tokens to create it from",
    };
    EXPECT_EQ(DiagnosticLines::Of(written), expected) << written;
    EXPECT_EQ(ShownBoxes().size(), 2u);
}

TEST_F(MaterialTest, AMaterialNamingAMissingTextureFileIsNamedWithTheReason)
{
    WriteMaterial("'data/blueBrick.dds', 'data/redBrickActive.dds'", "{ 1, 1, 1 }");
    Material material;
    testing::internal::CaptureStderr();
    LoadLikeAnActor(material, m_path);
    const std::string written = testing::internal::GetCapturedStderr();

    // The game says nothing and shows nothing; D3DX names the file and why.
    EXPECT_EQ(DiagnosticLines::Without(written), "");
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    const std::vector<std::string> expected = {
        "[d3dx9] D3DXCreateTextureFromFileA: \"data/blueBrick.dds\": cannot open the file: "
        "The system cannot find the file specified.",
    };
    EXPECT_EQ(DiagnosticLines::Of(written), expected);
    ASSERT_EQ(material.GetTextures().size(), 2u);
    EXPECT_EQ(material.GetTextures()[0], nullptr);
    EXPECT_NE(material.GetTextures()[1], nullptr);
}

TEST_F(MaterialTest, TogglingTwiceReturnsToTheFirstTexture)
{
    Material material;
    LoadLikeAnActor(material, "data/redBrick.material");
    const std::vector<IDirect3DTexture9*>& textures = material.GetTextures();
    ASSERT_EQ(textures.size(), 2u);
    // Bound at load already, then at every SetTextures.
    EXPECT_EQ(BoundTexture(0), textures[0]);
    EXPECT_EQ(BoundTexture(1), material.GetNormalTexture());

    material.ToggleTexture();
    EXPECT_EQ(BoundTexture(0), textures[0]) << "the toggle binds nothing by itself";
    material.SetTextures();
    EXPECT_EQ(BoundTexture(0), textures[1]);
    EXPECT_EQ(BoundTexture(1), material.GetNormalTexture());
    material.ToggleTexture();
    material.SetTextures();
    EXPECT_EQ(BoundTexture(0), textures[0]);
}

TEST_F(MaterialTest, TogglingASingleTextureLeavesNoneBoundUntilToggledBack)
{
    Material material;
    LoadLikeAnActor(material, "data/character.material");
    ASSERT_EQ(material.GetTextures().size(), 1u);
    material.ToggleTexture();
    material.SetTextures();
    EXPECT_EQ(BoundTexture(0), nullptr);
    material.ToggleTexture();
    material.SetTextures();
    EXPECT_EQ(BoundTexture(0), material.GetTextures()[0]);
}

TEST_F(MaterialTest, ATextureThatFailsToLoadKeepsItsPlace)
{
    Material material;
    LoadLikeAnActor(material, WriteMaterial("'data/missing.dds', {}, 'data/redBrick.dds'", "{ 1, 1, 1 }"));
    const std::vector<IDirect3DTexture9*>& textures = material.GetTextures();
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0], nullptr);
    EXPECT_NE(textures[1], nullptr);
    material.SetTextures();
    EXPECT_EQ(BoundTexture(0), nullptr);
    material.ToggleTexture();
    material.SetTextures();
    EXPECT_EQ(BoundTexture(0), textures[1]);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
}

TEST_F(MaterialTest, WritesItsConstantsToTheShaderRegisters)
{
    Material material;
    LoadLikeAnActor(material, WriteMaterial("'data/redBrick.dds'", "{ 0.25, 0.5, 0.75 }"));
    FillPixelRegisters(9.0f);
    material.SetColorModifier();
    material.SetLightColors(D3DXVECTOR3(0.2f, 0.3f, 0.4f), D3DXVECTOR3(0.6f, 0.7f, 0.8f));
    material.SetLightDirection(D3DXVECTOR3(0.0f, -1.0f, 0.5f));
    // The fragment shader's registers: c0 modifier, c1 ambient, c2 light colour, c3 direction.
    EXPECT_EQ(PixelRegister(0), Rgb(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(PixelRegister(1), Rgb(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(PixelRegister(2), Rgb(0.6f, 0.7f, 0.8f));
    EXPECT_EQ(PixelRegister(3), Rgb(0.0f, -1.0f, 0.5f));

    // The vertex shader's matrices are column constants: each register holds
    // one column of the D3DX matrix. c0 model-to-world, c4 world-to-view, c8
    // view-to-screen.
    D3DXMATRIX worldToView;
    D3DXMATRIX viewToScreen;
    D3DXMATRIX modelToWorld;
    D3DXMatrixTranslation(&worldToView, 1.0f, 2.0f, 3.0f);
    D3DXMatrixScaling(&viewToScreen, 4.0f, 5.0f, 6.0f);
    D3DXMatrixTranslation(&modelToWorld, 7.0f, 8.0f, 9.0f);
    material.SetTransforms(worldToView, viewToScreen);
    material.SetModelToWorld(modelToWorld);
    EXPECT_EQ(VertexRegister(0), (Register{1.0f, 0.0f, 0.0f, 7.0f}));
    EXPECT_EQ(VertexRegister(2), (Register{0.0f, 0.0f, 1.0f, 9.0f}));
    EXPECT_EQ(VertexRegister(4), (Register{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(VertexRegister(6), (Register{0.0f, 0.0f, 1.0f, 3.0f}));
    EXPECT_EQ(VertexRegister(8), (Register{4.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(VertexRegister(10), (Register{0.0f, 0.0f, 6.0f, 0.0f}));
}

TEST_F(MaterialTest, AnAbsentColorModifierWritesTheShaderDefault)
{
    // The fragment shader declares g_colorModifier with the default (1, 1, 1).
    const struct
    {
        const char* modifier;
        std::size_t boxes;
    } cases[] = {
        {"{ -1, 0, 0 }", 0},
        {"{ 0.5, -1, 0.5 }", 0},
        {"{ 1, 0.5 }", 1},
        {"nil", 1},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.modifier);
        PortTest::ClearShownMessageBoxes();
        Material material;
        LoadLikeAnActor(material, WriteMaterial("'data/redBrick.dds'", testCase.modifier));
        FillPixelRegisters(9.0f);
        material.SetColorModifier();
        EXPECT_EQ(PixelRegister(0), Rgb(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(PortTest::GetShownMessageBoxes().size(), testCase.boxes);
    }
}

TEST_F(MaterialTest, WithoutShaderPathsBothShadersFailAndNothingIsUsed)
{
    std::ofstream(m_path) << "return { texture = { 'data/redBrick.dds' } }";
    Material material;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(material.Load(m_path, m_window.Get(), m_device));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The value at \"normal\" must be a table (instead of a nil)\n");
    EXPECT_FALSE(material.LoadFragmentShader());
    EXPECT_FALSE(material.LoadVertexShader());
    const std::vector<std::pair<std::string, std::string>> expectedBoxes = {
        {"No Fragment Shader", "DirectX failed to create the fragment shader"},
        {"No Vertex Shader", "DirectX failed to create the vertex shader"},
    };
    EXPECT_EQ(ShownBoxes(), expectedBoxes);
    for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
    {
        EXPECT_EQ(box.owner, m_window.Get());
        EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONERROR));
    }

    // Without constant tables or samplers every later step is skipped.
    FillPixelRegisters(9.0f);
    material.SetColorModifier();
    material.SetLightColors(D3DXVECTOR3(0.2f, 0.2f, 0.2f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    material.SetShaders();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    material.SetTransforms(identity, identity);
    material.SetTextures();
    material.SetLightDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    material.SetModelToWorld(identity);
    EXPECT_EQ(PixelRegister(0), Rgb(9.0f, 9.0f, 9.0f));
    EXPECT_EQ(BoundTexture(0), nullptr);
    EXPECT_EQ(ShownBoxes().size(), 2u);
}
