// Textures: creation, levels, locking, sampling, compressed formats and the
// sampler states that choose texels.
#include "d3dx_dds_builder.h"
#include "d3d9/gl_api.h"
#include "device_fixture.h"

#include <d3dx9.h>

namespace
{
using DeviceTesting::DeviceTest;
using DeviceTesting::TexturedVertex;

constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kBlack = 0xFF000000;

class TextureTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        UseShaders(DeviceTesting::kTextureVertexShader, DeviceTesting::kTexturePixelShader);
        UseDeclaration(DeviceTesting::kTexturedVertexElements);
        ClearTo(kBlack);
    }

    void TearDown() override
    {
        PortTest::DecodeCompressedTextures(false);
        DeviceTest::TearDown();
    }

    // The whole screen showing texture coordinates (0, 0) top-left to
    // (i_u, i_v) bottom-right, as a strip in the sprite's vertex order.
    void DrawScreenQuad(float i_u, float i_v)
    {
        UseVertices(std::vector<TexturedVertex>{
            {-1, -1, 0.5f, 0, i_v}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, i_u, i_v}, {1, 1, 0.5f, i_u, 0}});
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }

    IDirect3DTexture9* MakeTexture(UINT i_width, UINT i_height, UINT i_levels, D3DFORMAT i_format)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(i_width, i_height, i_levels, 0, i_format, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
        return Keep(texture);
    }

    // Fills one level of an A8R8G8B8 texture texel by texel.
    template <class Color>
    void Fill(IDirect3DTexture9* i_texture, UINT i_level, Color i_color)
    {
        D3DSURFACE_DESC desc = {};
        ASSERT_EQ(i_texture->GetLevelDesc(i_level, &desc), D3D_OK);
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(i_texture->LockRect(i_level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y)
        {
            DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x)
            {
                row[x] = i_color(x, y);
            }
        }
        ASSERT_EQ(i_texture->UnlockRect(i_level), D3D_OK);
    }

    // Copies compressed blocks into level 0.
    void FillBlocks(IDirect3DTexture9* i_texture, const std::vector<BYTE>& i_blocks)
    {
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(i_texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        std::memcpy(locked.pBits, i_blocks.data(), i_blocks.size());
        ASSERT_EQ(i_texture->UnlockRect(0), D3D_OK);
    }

    void UseBlending()
    {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    }
};

DWORD Quadrants(UINT i_x, UINT i_y, UINT i_half)
{
    if (i_y < i_half)
    {
        return i_x < i_half ? kRed : kGreen;
    }
    return i_x < i_half ? kBlue : kWhite;
}

// A DDS file of a 4 x 4 A8R8G8B8 texture with its whole chain: level 0 holds
// these texels, and levels 1 and 2 are the same in every such file.
std::vector<BYTE> FourByFourDds(const DWORD (&i_texels)[16])
{
    std::vector<BYTE> file = DdsBuilder::MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3);
    std::memcpy(file.data() + DdsBuilder::headerEnd, i_texels, sizeof(i_texels));
    return file;
}

// A 4x4 DXT1 block of one opaque 5:6:5 colour (c0 > c1, every index 0).
std::vector<BYTE> SolidDxt1Block(WORD i_color)
{
    const WORD c1 = i_color == 0 ? 0 : static_cast<WORD>(i_color - 1);
    const WORD c0 = i_color == 0 ? 1 : i_color;
    return {static_cast<BYTE>(c0), static_cast<BYTE>(c0 >> 8), static_cast<BYTE>(c1), static_cast<BYTE>(c1 >> 8), 0, 0,
        0, 0};
}

TEST_F(TextureTest, QuadSamplesTheTexelsUnderEachPixel)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, 1, D3DFMT_A8R8G8B8);
    Fill(texture, 0, [](UINT x, UINT y) { return Quadrants(x, y, 2); });
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    DrawScreenQuad(1, 1);
    ReadBack();
    ExpectPixel(16, 12, kRed);  // texel (0, 0) is the top-left of the image
    ExpectPixel(48, 12, kGreen);
    ExpectPixel(16, 36, kBlue);
    ExpectPixel(48, 36, kWhite);
}

TEST_F(TextureTest, CompressedTexturesShowTheirBlocksWithAndWithoutGlDecompression)
{
    // 8x8 DXT1: blocks red, green (top row), blue, white (bottom row).
    std::vector<BYTE> blocks;
    for (WORD color : {WORD{0xF800}, WORD{0x07E0}, WORD{0x001F}, WORD{0xFFFF}})
    {
        const std::vector<BYTE> block = SolidDxt1Block(color);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    for (bool decode : {false, true})
    {
        PortTest::DecodeCompressedTextures(decode);
        IDirect3DTexture9* texture = MakeTexture(8, 8, 1, D3DFMT_DXT1);
        FillBlocks(texture, blocks);
        ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        ClearTo(kBlack);
        DrawScreenQuad(1, 1);
        ReadBack();
        SCOPED_TRACE(decode ? "decoded by the port" : "compressed in GL");
        ExpectPixel(16, 12, kRed, 8);
        ExpectPixel(48, 12, kGreen, 8);
        ExpectPixel(16, 36, kBlue, 8);
        ExpectPixel(48, 36, kWhite, 8);
    }
}

TEST_F(TextureTest, CompressedAlphaBlendsTheSameWithAndWithoutGlDecompression)
{
    struct Case
    {
        const char* what;
        D3DFORMAT format;
        std::vector<BYTE> block;
        DWORD expected;  // drawn blended over blue
    };
    const std::vector<BYTE> redColor = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    std::vector<BYTE> dxt3 = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};  // alpha 8/15 everywhere
    dxt3.insert(dxt3.end(), redColor.begin(), redColor.end());
    std::vector<BYTE> dxt5 = {0x80, 0x80, 0, 0, 0, 0, 0, 0};  // alpha 128 everywhere
    dxt5.insert(dxt5.end(), redColor.begin(), redColor.end());
    const Case cases[] = {
        // c0 <= c1 with index 3: transparent black.
        {"DXT1 transparent texels", D3DFMT_DXT1, {0x00, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF}, kBlue},
        {"DXT1 opaque texels", D3DFMT_DXT1, redColor, kRed},
        {"DXT3 explicit alpha", D3DFMT_DXT3, dxt3, 0xFF880077},
        {"DXT5 interpolated alpha", D3DFMT_DXT5, dxt5, 0xFF80007F},
    };
    UseBlending();
    for (const Case& c : cases)
    {
        for (bool decode : {false, true})
        {
            PortTest::DecodeCompressedTextures(decode);
            IDirect3DTexture9* texture = MakeTexture(4, 4, 1, c.format);
            FillBlocks(texture, c.block);
            ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
            ClearTo(kBlue);
            DrawScreenQuad(1, 1);
            ReadBack();
            SCOPED_TRACE(std::string(c.what) + (decode ? ", decoded by the port" : ", compressed in GL"));
            ExpectPixel(32, 24, c.expected, 4);
        }
    }
}

TEST_F(TextureTest, MipFilterChoosesBetweenLevels)
{
    // 128x128 drawn over 64x48 pixels showing v up to 0.75: two texels a pixel, level 1.
    IDirect3DTexture9* texture = MakeTexture(128, 128, 0, D3DFMT_A8R8G8B8);
    ASSERT_EQ(texture->GetLevelCount(), 8u);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level)
    {
        Fill(texture, level, [level](UINT, UINT) { return level == 0 ? kRed : level == 1 ? kGreen : kBlue; });
    }
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);

    struct Case
    {
        DWORD mipFilter;
        DWORD expected;
    };
    const Case cases[] = {{D3DTEXF_NONE, kRed}, {D3DTEXF_POINT, kGreen}, {D3DTEXF_NONE, kRed}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mipFilter), D3D_OK);
        DrawScreenQuad(1, 0.75f);
        ReadBack();
        ExpectPixel(32, 24, c.expected);
    }
}

TEST_F(TextureTest, AddressModesRepeatOrClampBeyondTheEdge)
{
    IDirect3DTexture9* texture = MakeTexture(2, 1, 1, D3DFMT_A8R8G8B8);
    Fill(texture, 0, [](UINT x, UINT) { return x == 0 ? kRed : kGreen; });
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    struct Case
    {
        DWORD address;
        DWORD expected[4];  // the four vertical bands of u from 0 to 2
    };
    const Case cases[] = {
        {D3DTADDRESS_WRAP, {kRed, kGreen, kRed, kGreen}},
        {D3DTADDRESS_CLAMP, {kRed, kGreen, kGreen, kGreen}},
        {D3DTADDRESS_MIRROR, {kRed, kGreen, kGreen, kRed}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address), D3D_OK);
        DrawScreenQuad(2, 1);
        ReadBack();
        for (UINT band = 0; band < 4; ++band)
        {
            ExpectPixel(band * 16 + 8, 24, c.expected[band]);
        }
    }
}

TEST_F(TextureTest, LevelsHaveTheDocumentedSizesAndPitches)
{
    struct Case
    {
        const char* what;
        UINT width, height, levels;
        D3DFORMAT format;
        UINT level;
        UINT expectedCount, expectedWidth, expectedHeight;
        INT expectedPitch;
    };
    const Case cases[] = {
        {"A8R8G8B8 top level", 16, 8, 0, D3DFMT_A8R8G8B8, 0, 5, 16, 8, 64},
        {"A8R8G8B8 smallest level", 16, 8, 0, D3DFMT_A8R8G8B8, 4, 5, 1, 1, 4},
        {"X8R8G8B8 odd width", 5, 3, 1, D3DFMT_X8R8G8B8, 0, 1, 5, 3, 20},
        {"DXT1 row of blocks", 16, 8, 0, D3DFMT_DXT1, 0, 5, 16, 8, 32},
        {"DXT1 level smaller than a block", 16, 8, 0, D3DFMT_DXT1, 3, 5, 2, 1, 8},
        {"DXT5 row of blocks", 16, 8, 2, D3DFMT_DXT5, 1, 2, 8, 4, 32},
        {"DXT3 logo-sized", 256, 192, 0, D3DFMT_DXT3, 0, 9, 256, 192, 1024},
    };
    for (const Case& c : cases)
    {
        IDirect3DTexture9* texture = MakeTexture(c.width, c.height, c.levels, c.format);
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->GetLevelCount(), c.expectedCount) << c.what;
        D3DSURFACE_DESC desc = {};
        ASSERT_EQ(texture->GetLevelDesc(c.level, &desc), D3D_OK) << c.what;
        EXPECT_EQ(desc.Width, c.expectedWidth) << c.what;
        EXPECT_EQ(desc.Height, c.expectedHeight) << c.what;
        EXPECT_EQ(desc.Format, c.format) << c.what;
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED) << c.what;
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(texture->LockRect(c.level, &locked, nullptr, 0), D3D_OK) << c.what;
        EXPECT_EQ(locked.Pitch, c.expectedPitch) << c.what;
        EXPECT_NE(locked.pBits, nullptr) << c.what;
        EXPECT_EQ(texture->UnlockRect(c.level), D3D_OK) << c.what;
    }
}

TEST_F(TextureTest, CreationRefusesWhatCannotBeMade)
{
    struct Case
    {
        const char* what;
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
    };
    const Case cases[] = {
        {"zero width", 0, 4, 1, 0, D3DFMT_A8R8G8B8},
        {"zero height", 4, 0, 1, 0, D3DFMT_A8R8G8B8},
        {"more levels than the chain", 4, 4, 4, 0, D3DFMT_A8R8G8B8},
        {"unsupported format", 4, 4, 1, 0, D3DFMT_R5G6B5},
        {"render target", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8},
        {"larger than GL allows", 1u << 20, 4, 1, 0, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases)
    {
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(
            m_device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_INVALIDCALL)
            << c.what;
        EXPECT_EQ(texture, nullptr) << c.what;
    }
    HANDLE shared = nullptr;
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, &shared), D3DERR_INVALIDCALL);
    PortTest::FailNextCall(PortTest::Direct3DCall::CreateTexture, static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY));
    EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_OUTOFVIDEOMEMORY);
}

TEST_F(TextureTest, LockingFollowsTheRules)
{
    IDirect3DTexture9* texture = MakeTexture(8, 8, 2, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT whole = {};
    D3DLOCKED_RECT part = {};
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL) << "not locked";
    EXPECT_EQ(texture->LockRect(2, &whole, nullptr, 0), D3DERR_INVALIDCALL) << "no such level";
    EXPECT_EQ(texture->LockRect(0, nullptr, nullptr, 0), D3DERR_INVALIDCALL) << "nowhere to answer";
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    // A rectangle lock points at its first texel.
    const RECT rect = {2, 1, 4, 3};
    ASSERT_EQ(texture->LockRect(0, &part, &rect, 0), D3D_OK);
    EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 1 * 32 + 2 * 4);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const RECT outside = {4, 4, 9, 8};
    EXPECT_EQ(texture->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    const RECT empty = {3, 3, 3, 5};
    EXPECT_EQ(texture->LockRect(0, &part, &empty, 0), D3DERR_INVALIDCALL);

    // Compressed textures lock whole blocks.
    IDirect3DTexture9* compressed = MakeTexture(16, 16, 1, D3DFMT_DXT1);
    const RECT misaligned = {2, 0, 6, 4};
    EXPECT_EQ(compressed->LockRect(0, &part, &misaligned, 0), D3DERR_INVALIDCALL);
    const RECT secondBlockRow = {4, 4, 8, 8};
    ASSERT_EQ(compressed->LockRect(0, &part, &secondBlockRow, 0), D3D_OK);
    ASSERT_EQ(compressed->UnlockRect(0), D3D_OK);
    ASSERT_EQ(compressed->LockRect(0, &whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 32 + 8);
    ASSERT_EQ(compressed->UnlockRect(0), D3D_OK);
}

// A managed texture's levels read back what was written, whichever level and
// format, in a later lock, and a fresh texture reads back as zeros.
TEST_F(TextureTest, LockReadsBackWhatTheLevelHolds)
{
    struct Case
    {
        D3DFORMAT format;
        UINT level;
        const char* what;
    };
    const Case cases[] = {{D3DFMT_A8R8G8B8, 0, "A8R8G8B8 level 0"}, {D3DFMT_A8R8G8B8, 2, "A8R8G8B8 level 2"},
        {D3DFMT_X8R8G8B8, 1, "X8R8G8B8 level 1, its unused byte too"}, {D3DFMT_DXT1, 0, "DXT1 level 0"},
        {D3DFMT_DXT5, 3, "DXT5 level 3 (one block)"}};
    for (const Case& c : cases)
    {
        IDirect3DTexture9* texture = MakeTexture(16, 16, 0, c.format);
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(texture->LockRect(c.level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK) << c.what;
        D3DSURFACE_DESC desc = {};
        ASSERT_EQ(texture->GetLevelDesc(c.level, &desc), D3D_OK);
        const bool isCompressed = c.format == D3DFMT_DXT1 || c.format == D3DFMT_DXT5;
        const UINT rows = isCompressed ? (desc.Height + 3) / 4 : desc.Height;
        const size_t size = static_cast<size_t>(locked.Pitch) * rows;
        const std::vector<BYTE> zeros(size, 0);
        EXPECT_EQ(std::memcmp(locked.pBits, zeros.data(), size), 0) << c.what << ": a new texture holds zeros";
        ASSERT_EQ(texture->UnlockRect(c.level), D3D_OK);

        std::vector<BYTE> written(size);
        for (size_t i = 0; i < size; ++i)
        {
            written[i] = static_cast<BYTE>(i * 7 + 3);
        }
        ASSERT_EQ(texture->LockRect(c.level, &locked, nullptr, 0), D3D_OK) << c.what;
        std::memcpy(locked.pBits, written.data(), size);
        ASSERT_EQ(texture->UnlockRect(c.level), D3D_OK);
        ASSERT_EQ(texture->LockRect(c.level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK) << c.what;
        EXPECT_EQ(std::memcmp(locked.pBits, written.data(), size), 0) << c.what;
        ASSERT_EQ(texture->UnlockRect(c.level), D3D_OK);
    }
}

// A stage holds its texture, as SetTexture does in Direct3D 9: released by the
// application while bound, it keeps drawing until every stage holding it is
// given another texture or none, and goes then (its shared GL texture with it).
TEST_F(TextureTest, StagesHoldTheirTexturesUntilGivenAnother)
{
    IDirect3DTexture9* other = MakeTexture(2, 2, 1, D3DFMT_A8R8G8B8);
    Fill(other, 0, [](UINT, UINT) { return kBlue; });
    struct Case
    {
        const char* what;
        IDirect3DTexture9* replacement;
        DWORD drawnAfter;  // unbound textures sample as black
    };
    const Case cases[] = {{"stages given no texture", nullptr, kBlack}, {"stages given another", other, kBlue}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        Fill(texture, 0, [](UINT, UINT) { return kRed; });
        ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(m_device->SetTexture(3, texture), D3D_OK);
        ASSERT_EQ(m_device->SetTexture(3, texture), D3D_OK) << "set twice, held once";
        EXPECT_EQ(texture->Release(), 0u) << "the stages' references are not the application's";
        EXPECT_EQ(PortTest::CountSharedTextures(m_device), 2u) << "the texture and the other";

        ClearTo(kWhite);
        DrawScreenQuad(1, 1);
        ReadBack();
        ExpectPixel(32, 24, kRed);

        // GetTexture gives the application a reference again.
        IDirect3DBaseTexture9* bound = nullptr;
        ASSERT_EQ(m_device->GetTexture(3, &bound), D3D_OK);
        EXPECT_EQ(bound, texture);
        EXPECT_EQ(bound->Release(), 0u);

        ASSERT_EQ(m_device->SetTexture(0, c.replacement), D3D_OK);
        EXPECT_EQ(PortTest::CountSharedTextures(m_device), 2u) << "stage 3 still holds it";
        ASSERT_EQ(m_device->SetTexture(3, c.replacement), D3D_OK);
        EXPECT_EQ(PortTest::CountSharedTextures(m_device), 1u) << "the last stage let go: it is gone";
        ClearTo(kWhite);
        DrawScreenQuad(1, 1);
        ReadBack();
        ExpectPixel(32, 24, c.drawnAfter);
        ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
        ASSERT_EQ(m_device->SetTexture(3, nullptr), D3D_OK);
    }
    EXPECT_EQ(m_device->SetTexture(16, nullptr), D3DERR_INVALIDCALL);
}

// A bound texture does not keep its device alive, nor the device the texture:
// whichever the application releases last takes the other with it.
TEST_F(TextureTest, ABoundTextureAndItsDeviceGoInEitherOrder)
{
    for (bool textureFirst : {true, false})
    {
        SCOPED_TRACE(textureFirst ? "texture released first" : "device released first");
        D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(kWidth, kHeight);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
            D3D_OK);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        Fill(texture, 0, [](UINT, UINT) { return kRed; });
        ASSERT_EQ(device->SetTexture(5, texture), D3D_OK);
        if (textureFirst)
        {
            EXPECT_EQ(texture->Release(), 0u);
            EXPECT_EQ(device->Release(), 0u) << "the texture it still held has gone with it";
        }
        else
        {
            EXPECT_EQ(device->Release(), 1u) << "the application's texture holds its device";
            EXPECT_EQ(texture->Release(), 0u) << "and now takes it along";
        }
    }
}

// Managed textures written through CreateTexture, LockRect and UnlockRect:
// uploaded once, when their last level is written or when first drawn, and
// sharing one GL texture with every other texture of the same bytes from then
// on. The shared GL textures are counted to see when a texture joins them.
class LazyUploadTest : public TextureTest
{
protected:
    static constexpr UINT kSize = 8;
    static constexpr UINT kLevels = 4;

    // Released by the test itself, unlike MakeTexture's.
    IDirect3DTexture9* MakeOwnTexture(D3DPOOL i_pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(
            m_device->CreateTexture(kSize, kSize, kLevels, 0, D3DFMT_A8R8G8B8, i_pool, &texture, nullptr), D3D_OK);
        return texture;
    }

    void WriteLevel(IDirect3DTexture9* i_texture, UINT i_level, DWORD i_color)
    {
        Fill(i_texture, i_level, [i_color](UINT, UINT) { return i_color; });
    }

    // Every level in its own colour; i_level0 for the top one.
    void WriteAllLevels(IDirect3DTexture9* i_texture, DWORD i_level0 = kRed)
    {
        const DWORD colors[kLevels] = {i_level0, kGreen, kBlue, kWhite};
        for (UINT level = 0; level < kLevels; ++level)
        {
            WriteLevel(i_texture, level, colors[level]);
        }
    }

    size_t Shared() { return PortTest::CountSharedTextures(m_device); }

    // Draws the texture two texels to a pixel per step of i_level, so that
    // point mip filtering picks that level, and probes the middle.
    void ExpectLevelDrawn(IDirect3DTexture9* i_texture, UINT i_level, DWORD i_expected, const char* i_what)
    {
        ASSERT_EQ(m_device->SetTexture(0, i_texture), D3D_OK);
        ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT), D3D_OK);
        const float scale = static_cast<float>(1u << i_level) / kSize;
        DrawScreenQuad(kWidth * scale, kHeight * scale);
        ReadBack();
        SCOPED_TRACE(i_what);
        ExpectPixel(32, 24, i_expected);
    }
};

TEST_F(LazyUploadTest, TexturesOfTheSameBytesShareFromTheirLastWrittenLevel)
{
    IDirect3DTexture9* first = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    const DWORD colors[kLevels] = {kRed, kGreen, kBlue, kWhite};
    for (UINT level = 0; level + 1 < kLevels; ++level)
    {
        WriteLevel(first, level, colors[level]);
    }
    EXPECT_EQ(Shared(), 0u) << "not uploaded before its last level is written";
    WriteLevel(first, kLevels - 1, colors[kLevels - 1]);
    EXPECT_EQ(Shared(), 1u) << "uploaded at the last level's unlock";

    // Written in another order, the same bytes share.
    IDirect3DTexture9* second = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    for (UINT level = kLevels; level-- > 0;)
    {
        WriteLevel(second, level, colors[level]);
    }
    EXPECT_EQ(Shared(), 1u) << "the same bytes";

    IDirect3DTexture9* different = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    WriteAllLevels(different, kBlack);
    EXPECT_EQ(Shared(), 2u) << "a top level of another colour";

    // A file loaded by D3DX of the same bytes shares too.
    std::vector<BYTE> file = DdsBuilder::MakeDds(D3DFMT_A8R8G8B8, kSize, kSize, kLevels);
    size_t offset = DdsBuilder::headerEnd;
    for (UINT level = 0; level < kLevels; ++level)
    {
        const UINT texels = (kSize >> level) * (kSize >> level);
        for (UINT texel = 0; texel < texels; ++texel, offset += 4)
        {
            std::memcpy(file.data() + offset, &colors[level], 4);
        }
    }
    IDirect3DTexture9* loaded = nullptr;
    ASSERT_EQ(
        D3DXCreateTextureFromFileInMemory(m_device, file.data(), static_cast<UINT>(file.size()), &loaded), D3D_OK);
    Keep(loaded);
    EXPECT_EQ(Shared(), 2u) << "loaded from a file of the same bytes";

    for (UINT level = 0; level < kLevels; ++level)
    {
        ExpectLevelDrawn(second, level, colors[level], "a texture that shares");
        ExpectLevelDrawn(loaded, level, colors[level], "the loaded texture");
    }
    ExpectLevelDrawn(different, 0, kBlack, "the texture that differs");
    ExpectLevelDrawn(different, 1, kGreen, "the texture that differs");
}

TEST_F(LazyUploadTest, FirstDrawUploadsWhatWasWrittenWithZerosElsewhere)
{
    IDirect3DTexture9* texture = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    WriteLevel(texture, 0, kRed);
    WriteLevel(texture, 2, kBlue);
    EXPECT_EQ(Shared(), 0u);
    ExpectLevelDrawn(texture, 0, kRed, "a written level");
    EXPECT_EQ(Shared(), 1u) << "uploaded at its first draw";
    ExpectLevelDrawn(texture, 1, 0, "a level never written is zeros");
    ExpectLevelDrawn(texture, 2, kBlue, "a written level");

    // Another texture drawn with nothing written holds zeros everywhere and
    // shares with any other such texture.
    IDirect3DTexture9* empty = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    IDirect3DTexture9* alsoEmpty = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    ClearTo(kWhite);
    ExpectLevelDrawn(empty, 0, 0, "a texture never written");
    ExpectLevelDrawn(alsoEmpty, 3, 0, "a texture never written");
    EXPECT_EQ(Shared(), 2u);
}

// Uploads go through unit 0: one made at a draw must not leave another
// texture there.
TEST_F(LazyUploadTest, AnUploadAtADrawLeavesUnitZeroItsOwnTexture)
{
    IDirect3DTexture9* drawn = MakeTexture(kSize, kSize, 1, D3DFMT_A8R8G8B8);
    WriteLevel(drawn, 0, kRed);
    IDirect3DTexture9* other = MakeTexture(kSize, kSize, 1, D3DFMT_A8R8G8B8);
    ASSERT_EQ(other->GetLevelCount(), 1u);
    ExpectLevelDrawn(drawn, 0, kRed, "unit 0 alone");
    ASSERT_EQ(m_device->SetTexture(1, other), D3D_OK);  // not written: uploaded at this draw
    ExpectLevelDrawn(drawn, 0, kRed, "unit 0 while unit 1's texture is uploaded");
    EXPECT_EQ(Shared(), 2u);
}

TEST_F(LazyUploadTest, ReadOnlyLocksWriteNothingAndHoldTheUploadBackWhileLocked)
{
    IDirect3DTexture9* texture = MakeTexture(kSize, kSize, 2, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<const DWORD*>(locked.pBits), 0u) << "a level never written reads as zeros";
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    WriteLevel(texture, 0, kRed);
    EXPECT_EQ(Shared(), 0u) << "a read-only lock does not count as writing level 1";

    // Level 0 locked for reading when level 1 is written: the upload waits for its unlock.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<const DWORD*>(locked.pBits), kRed);
    WriteLevel(texture, 1, kGreen);
    EXPECT_EQ(Shared(), 0u) << "level 0 is still locked";
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(Shared(), 1u) << "uploaded once the last lock is gone";
    ExpectLevelDrawn(texture, 0, kRed, "level 0");
    ExpectLevelDrawn(texture, 1, kGreen, "level 1");

    // A read-only lock of a texture that shares gives it its own copy, and the
    // other texture keeps drawing the same bytes.
    IDirect3DTexture9* same = MakeTexture(kSize, kSize, 2, D3DFMT_A8R8G8B8);
    WriteLevel(same, 0, kRed);
    WriteLevel(same, 1, kGreen);
    EXPECT_EQ(Shared(), 1u);
    ASSERT_EQ(same->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<const DWORD*>(locked.pBits), kGreen);
    ASSERT_EQ(same->UnlockRect(1), D3D_OK);
    ExpectLevelDrawn(texture, 1, kGreen, "the texture it shared with");
    ExpectLevelDrawn(same, 1, kGreen, "the texture locked for reading");
}

TEST_F(LazyUploadTest, RectangleLocksWriteOnlyTheirRectangle)
{
    // One 8x8 level: the top half written before the upload, the bottom half after it.
    IDirect3DTexture9* texture = MakeTexture(kSize, kSize, 1, D3DFMT_A8R8G8B8);
    const auto writeRect = [&](const RECT& i_rect, DWORD i_color)
    {
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(texture->LockRect(0, &locked, &i_rect, 0), D3D_OK);
        for (LONG y = 0; y < i_rect.bottom - i_rect.top; ++y)
        {
            DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            std::fill(row, row + (i_rect.right - i_rect.left), i_color);
        }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    };
    writeRect({0, 0, 8, 4}, kRed);
    EXPECT_EQ(Shared(), 1u) << "its only level is written";
    writeRect({4, 4, 8, 8}, kBlue);
    EXPECT_EQ(Shared(), 0u) << "locked again: it keeps the contents it was the only user of";
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    ClearTo(kWhite);
    DrawScreenQuad(1, 1);
    ReadBack();
    ExpectPixel(16, 12, kRed);
    ExpectPixel(48, 12, kRed);
    ExpectPixel(16, 36, 0);  // never written: zeros
    ExpectPixel(48, 36, kBlue);
}

// Writes after a texture was uploaded reach the next draw, and the textures
// it shared with keep what they had.
TEST_F(LazyUploadTest, LockingAfterTheFirstDrawWritesOnlyThatTexture)
{
    IDirect3DTexture9* texture = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    IDirect3DTexture9* same = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    WriteLevel(texture, 0, kRed);
    WriteLevel(same, 0, kRed);
    ExpectLevelDrawn(texture, 0, kRed, "the first texture, before the write");
    ExpectLevelDrawn(same, 0, kRed, "the second texture, before the write");
    EXPECT_EQ(Shared(), 1u) << "both uploaded at their first draw, of the same bytes";

    WriteLevel(texture, 1, kGreen);
    EXPECT_EQ(Shared(), 1u) << "the written texture has its own";
    ExpectLevelDrawn(texture, 1, kGreen, "the level written after the first draw");
    ExpectLevelDrawn(texture, 0, kRed, "a level it had before");
    ExpectLevelDrawn(same, 1, 0, "the other texture's level 1");
    WriteLevel(texture, 1, kBlue);
    ExpectLevelDrawn(texture, 1, kBlue, "the level written again");
}

TEST_F(LazyUploadTest, SharedTexturesDrawWhicheverIsReleasedFirst)
{
    for (bool creatorFirst : {true, false})
    {
        SCOPED_TRACE(creatorFirst ? "the texture that made the contents released first"
                                  : "the texture that joined them released first");
        IDirect3DTexture9* creator = MakeOwnTexture();
        IDirect3DTexture9* joiner = MakeOwnTexture();
        IDirect3DTexture9* pending = MakeOwnTexture();
        WriteAllLevels(creator);
        WriteAllLevels(joiner);
        WriteLevel(pending, 0, kRed);
        EXPECT_EQ(Shared(), 1u);
        EXPECT_EQ(pending->Release(), 0u) << "a texture never uploaded";
        IDirect3DTexture9* released = creatorFirst ? creator : joiner;
        IDirect3DTexture9* kept = creatorFirst ? joiner : creator;
        ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
        EXPECT_EQ(released->Release(), 0u);
        EXPECT_EQ(Shared(), 1u);
        ExpectLevelDrawn(kept, 0, kRed, "the texture left");
        ExpectLevelDrawn(kept, 2, kBlue, "the texture left");
        ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
        EXPECT_EQ(kept->Release(), 0u);
        EXPECT_EQ(Shared(), 0u);
    }
}

// Once a frame is presented the shared A8R8G8B8 textures keep no CPU copy:
// GL gives their bytes back to match new textures against and to lock. Every
// texel differs, the alpha too, so a level read back in the wrong order or
// format shows. X8R8G8B8 keeps its copy: GL keeps no X byte to give back.
TEST_F(LazyUploadTest, AfterAPresentSharedTexturesReadTheirBytesBackFromGl)
{
    const auto texel = [](UINT i_level)
    { return [i_level](UINT x, UINT y) { return (0x40u + i_level * 0x20u + x) << 24 | y << 16 | x << 8 | i_level; }; };
    const auto writePattern = [&](IDirect3DTexture9* i_texture)
    {
        for (UINT level = 0; level < kLevels; ++level)
        {
            Fill(i_texture, level, texel(level));
        }
    };
    const auto expectPattern = [&](IDirect3DTexture9* i_texture, const char* i_what)
    {
        SCOPED_TRACE(i_what);
        for (UINT level = 0; level < kLevels; ++level)
        {
            D3DLOCKED_RECT locked = {};
            ASSERT_EQ(i_texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            const UINT size = kSize >> level;
            for (UINT y = 0; y < size; ++y)
            {
                const DWORD* row =
                    reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < size; ++x)
                {
                    ASSERT_EQ(row[x], texel(level)(x, y)) << "level " << level << ", texel " << x << ", " << y;
                }
            }
            ASSERT_EQ(i_texture->UnlockRect(level), D3D_OK);
        }
    };

    IDirect3DTexture9* first = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    IDirect3DTexture9* second = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    IDirect3DTexture9* alone = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    IDirect3DTexture9* noAlpha = MakeTexture(kSize, kSize, 1, D3DFMT_X8R8G8B8);
    writePattern(first);
    writePattern(second);
    WriteAllLevels(alone);
    WriteLevel(noAlpha, 0, kRed);
    ASSERT_EQ(Shared(), 3u);
    EXPECT_EQ(PortTest::CountSharedTextureCopies(m_device), 3u) << "kept while loading";
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Without glGetTexImage (OpenGL ES) every copy stays: GL cannot give the bytes back.
    const std::size_t keptAfterTheFrame = PortD3D9::gl.hasTextureReadBack ? 1u : 3u;
    EXPECT_EQ(PortTest::CountSharedTextureCopies(m_device), keptAfterTheFrame) << "the X8R8G8B8 texture's alone";

    // Matched against what GL holds: the same bytes share, bytes that differ
    // where the hash does not look (texel 4 of level 0) do not.
    IDirect3DTexture9* same = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    writePattern(same);
    EXPECT_EQ(Shared(), 3u) << "the same bytes, made after the frame";
    IDirect3DTexture9* almost = MakeTexture(kSize, kSize, kLevels, D3DFMT_A8R8G8B8);
    Fill(almost, 0, [&](UINT x, UINT y) { return x == 4 && y == 0 ? kBlack : texel(0)(x, y); });
    for (UINT level = 1; level < kLevels; ++level)
    {
        Fill(almost, level, texel(level));
    }
    EXPECT_EQ(Shared(), 4u) << "one texel apart, unseen by the hash";

    // A lock gives a texture that shares its own copy, read back from GL;
    // the last user takes the GL texture over with the bytes read back.
    expectPattern(second, "a texture that shares");
    expectPattern(first, "the other one");
    expectPattern(same, "the last user of the contents");
    ExpectLevelDrawn(alone, 0, kRed, "a texture whose copy GL holds");
    ExpectLevelDrawn(alone, 2, kBlue, "a texture whose copy GL holds");
}

TEST_F(LazyUploadTest, TexturesOfOtherPoolsNeverShare)
{
    IDirect3DTexture9* first = Keep(MakeOwnTexture(D3DPOOL_DEFAULT));
    IDirect3DTexture9* second = Keep(MakeOwnTexture(D3DPOOL_DEFAULT));
    WriteAllLevels(first);
    WriteAllLevels(second);
    ExpectLevelDrawn(first, 0, kRed, "the first");
    ExpectLevelDrawn(second, 2, kBlue, "the second");
    EXPECT_EQ(Shared(), 0u);
}

// Textures loaded from the same bytes (every tile loads its own copy of the
// same files) share one GL texture; a texture locked for writing gets its own,
// and releasing any of them leaves the others drawing what they hold. The two
// files differ in one texel of level 0, in bytes 8 to 11, where the hash that
// finds candidates does not look (it samples the first and last 8 bytes of a
// level this small); the smaller levels, sampled whole, are the same in both.
// So the two are candidates for each other, and only the byte-for-byte
// comparison keeps them apart.
TEST_F(TextureTest, TexturesOfTheSameBytesShareOneGlTextureUntilOneIsWritten)
{
    DWORD texels[16];
    for (UINT i = 0; i < 16; ++i)
    {
        texels[i] = Quadrants(i % 4, i / 4, 2);
    }
    const std::vector<BYTE> quadrants = FourByFourDds(texels);
    texels[2] = kBlack;  // texel (2, 0), bytes 8 to 11 of level 0
    const std::vector<BYTE> oneBlack = FourByFourDds(texels);
    const auto load = [this](const std::vector<BYTE>& i_file)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(
            D3DXCreateTextureFromFileInMemory(m_device, i_file.data(), static_cast<UINT>(i_file.size()), &texture),
            D3D_OK);
        return texture;
    };
    // Texel (2, 0) is drawn around pixel (40, 6), texel (0, 0) around (8, 6).
    const auto expectDrawn = [this](IDirect3DTexture9* i_texture, DWORD i_texel20, const char* i_what)
    {
        ASSERT_EQ(m_device->SetTexture(0, i_texture), D3D_OK);
        DrawScreenQuad(1, 1);
        ReadBack();
        SCOPED_TRACE(i_what);
        ExpectPixel(8, 6, kRed);
        ExpectPixel(40, 6, i_texel20);
        ExpectPixel(48, 36, kWhite);
    };

    IDirect3DTexture9* first = load(quadrants);
    IDirect3DTexture9* second = load(quadrants);
    IDirect3DTexture9* third = load(quadrants);
    IDirect3DTexture9* different = load(oneBlack);
    EXPECT_EQ(PortTest::CountSharedTextures(m_device), 2u);
    expectDrawn(second, kGreen, "a texture sharing its GL texture");
    expectDrawn(different, kBlack, "the file that differs in one texel");

    // Writing to the first leaves the others as they were.
    Fill(first, 0, [](UINT, UINT) { return kBlue; });
    expectDrawn(second, kGreen, "the others, after the first was written");
    ASSERT_EQ(m_device->SetTexture(0, first), D3D_OK);
    DrawScreenQuad(1, 1);
    ReadBack();
    ExpectPixel(8, 6, kBlue);
    ExpectPixel(40, 6, kBlue);
    EXPECT_EQ(PortTest::CountSharedTextures(m_device), 2u) << "the written texture has its own";

    EXPECT_EQ(second->Release(), 0u);
    expectDrawn(third, kGreen, "the last user of the shared texture");
    ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(third->Release(), 0u);
    EXPECT_EQ(PortTest::CountSharedTextures(m_device), 1u);
    EXPECT_EQ(different->Release(), 0u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(PortTest::CountSharedTextures(m_device), 0u);

    // A texture made after all of them were released is uploaded afresh.
    IDirect3DTexture9* again = Keep(load(oneBlack));
    EXPECT_EQ(PortTest::CountSharedTextures(m_device), 1u);
    expectDrawn(again, kBlack, "a texture loaded again after the others were released");
}
}
