// Damaged .shd files found by the .shd fuzz target (fuzz/corpus/shader/
// keeps them):
// - files that made the constant table reader go past their bytes:
//   D3DXGetShaderConstantTable gets no length, and a comment whose length
//   runs past the end token once took it beyond the buffer;
// - a pixel shader whose tokens are well formed but whose constant table is
//   damaged: MojoShader followed an offset of the table some 58 KB past the
//   shader and crashed (seen in sanitizer builds, where that memory is not
//   mapped). Shaders whose table does not read cleanly are refused now.
#include "d3dx_device_fixture.h"
#include "d3dx_token_bytes.h"

#include <d3dx9.h>
#include <engine/shaders.h>
#include <port_testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
typedef std::vector<BYTE> Bytes;

Bytes FromTokens(const std::vector<DWORD>& i_tokens)
{
    Bytes bytes(i_tokens.size() * sizeof(DWORD));
    std::memcpy(bytes.data(), i_tokens.data(), bytes.size());
    return bytes;
}

const struct
{
    const char* what;
    Bytes file;
} damagedFiles[] = {
    // ps_3_0 whose CTAB comment says 27 tokens where 24 follow, the file's
    // own end token included: the block ends 4 bytes past the loaded bytes.
    {"a table comment longer than the file",
        FromTokens({0xFFFF0300, 0x001BFFFE, 0x42415443, 0x0000001C, 0x00000050, 0xFFFF0300, 0x00000001, 0x0000001C,
            0x00000000, 0x00000060, 0x00000030, 0x00000003, 0x00000001, 0x00000040, 0x00000000, 0x21635F67, 0x90000000,
            0xA00F0800, 0x03000042, 0x800F0000, 0x90E40000, 0xA0E40800, 0x02000001, 0x800F0800, 0x80E40000,
            0x0000FFFF})},
    // Two bytes: with the end token after them, the version token takes half
    // of it and the walk's next token lies past the loaded bytes.
    {"a file of two bytes", Bytes{0x03, 0xFF}},
};

// ps_3_0 whose CTAB comment takes in the whole rest of the file, so the end
// token the loader appends closes the stream; the table says it holds six
// constants, whose last records overlap the names and the instructions.
const Bytes damagedTableShader =
    FromTokens({0xFFFF0300, 0x0068FFFE, 0x42415443, 0x0000001C, 0x00000184, 0xFFFF0300, 0x00000006, 0x0000001C,
        0x00000000, 0x00000194, 0x00000094, 0x00000002, 0x00000001, 0x000000A4, 0x000000B4, 0x000000C4, 0x00010002,
        0x00000001, 0x000000D4, 0x00000000, 0x000000E4, 0x00020002, 0x00000001, 0x00000100, 0x00000000, 0x00000110,
        0x00030002, 0x00000001, 0x00000130, 0x5F670000, 0x6867696C, 0x6D615F74, 0x6E656962, 0x00010074, 0x00010003,
        0x00010003, 0x00000000, 0x5F670000, 0x6867696C, 0x69645F74, 0x74636572, 0x616E6F69, 0x6F635F6C, 0x00726F6C,
        0x00010000, 0x00010003, 0x00010003, 0xFFFFFF00, 0xFFFFFFFF, 0x686769FF, 0xA0000004, 0xA0550004, 0x02000024,
        0x80070002, 0x90E40002, 0x02000024, 0x80070003, 0x90E40003, 0x02000024, 0x80070004, 0x90E40004, 0x03000005,
        0x80070005, 0x80E40003, 0x80000001, 0x04000004, 0x80070005, 0x80E40004, 0x80550001, 0x80E40005, 0x04000004,
        0x80070005, 0x80E40002, 0x80AA0001, 0x80E40005, 0x02000024, 0x80070006, 0x80E40005, 0x03000008, 0x80110007,
        0x80E40006, 0xA1E40003, 0x03000005, 0x80070008, 0xA0E40002, 0x80000007, 0x03000002, 0x80070008, 0x80E40008,
        0xA0E40001, 0x03000005, 0x80070000, 0x80E40000, 0x90E40000, 0x03000005, 0x80070000, 0x80E40000, 0xA0E40000,
        0x03000005, 0x80070000, 0x80E40000, 0x80E40008, 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF});

// What the game's loader hands to Direct3D: the file's bytes, then an end token.
Bytes AsLoaded(const Bytes& i_file)
{
    Bytes loaded = i_file;
    const BYTE endToken[] = {0xFF, 0xFF, 0x00, 0x00};
    loaded.insert(loaded.end(), std::begin(endToken), std::end(endToken));
    return loaded;
}

// Bytes placed right before a page that cannot be read, so that any read
// past them (beyond the padding to a whole token) faults.
class GuardedBytes
{
public:
    explicit GuardedBytes(const Bytes& i_bytes)
    {
        m_pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* mapping = mmap(nullptr, 2 * m_pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
        {
            return;
        }
        m_pMapping = static_cast<BYTE*>(mapping);
        if (mprotect(m_pMapping + m_pageSize, m_pageSize, PROT_NONE) != 0)
        {
            return;
        }
        const std::size_t padded = (i_bytes.size() + 3) / 4 * 4;
        m_pBytes = m_pMapping + m_pageSize - padded;
        std::memcpy(m_pBytes, i_bytes.data(), i_bytes.size());
    }
    ~GuardedBytes()
    {
        if (m_pMapping != nullptr)
        {
            munmap(m_pMapping, 2 * m_pageSize);
        }
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // Null when the pages could not be set up.
    const DWORD* Tokens() const { return reinterpret_cast<const DWORD*>(m_pBytes); }

private:
    std::size_t m_pageSize = 0;
    BYTE* m_pMapping = nullptr;
    BYTE* m_pBytes = nullptr;
};

class ShaderFileRegression : public D3DXDeviceTest
{
protected:
    void SetUp() override
    {
        D3DXDeviceTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "shader-regression-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        D3DXDeviceTest::TearDown();
    }

    std::string WriteFile(const Bytes& i_bytes) const
    {
        const std::string path = (m_folder / "damaged.shd").string();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(i_bytes.data()), static_cast<std::streamsize>(i_bytes.size()));
        return path;
    }

    std::filesystem::path m_folder;
};
}

TEST_F(ShaderFileRegression, UnsizedReadersStopAtTheEndOfTheBytes)
{
    for (const auto& damaged : damagedFiles)
    {
        SCOPED_TRACE(damaged.what);
        const GuardedBytes guarded(AsLoaded(damaged.file));
        ASSERT_NE(guarded.Tokens(), nullptr);

        ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(1);
        EXPECT_EQ(D3DXGetShaderConstantTable(guarded.Tokens(), &table), D3DXERR_INVALIDDATA);
        EXPECT_EQ(table, nullptr);

        IDirect3DVertexShader9* vertexShader = nullptr;
        IDirect3DPixelShader9* pixelShader = nullptr;
        EXPECT_EQ(m_pDevice->CreateVertexShader(guarded.Tokens(), &vertexShader), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_pDevice->CreatePixelShader(guarded.Tokens(), &pixelShader), D3DERR_INVALIDCALL);
    }
}

// The game's own path: file read, shader made, table read. The heap copy has
// no guard page; a sanitizer build sees a read past it.
TEST_F(ShaderFileRegression, GameLoadingMakesNeitherShaderNorTable)
{
    for (const auto& damaged : damagedFiles)
    {
        SCOPED_TRACE(damaged.what);
        const std::string path = WriteFile(damaged.file);

        IDirect3DVertexShader9* vertexShader = nullptr;
        ID3DXConstantTable* vertexTable = nullptr;
        EXPECT_TRUE(FAILED(Graphics::CreateVertexShaderFromFile(m_pDevice, path.c_str(), &vertexShader, &vertexTable)));
        EXPECT_EQ(vertexShader, nullptr);
        EXPECT_EQ(vertexTable, nullptr);

        IDirect3DPixelShader9* pixelShader = nullptr;
        ID3DXConstantTable* pixelTable = nullptr;
        EXPECT_TRUE(FAILED(Graphics::CreateFragmentShaderFromFile(m_pDevice, path.c_str(), &pixelShader, &pixelTable)));
        EXPECT_EQ(pixelShader, nullptr);
        EXPECT_EQ(pixelTable, nullptr);
    }
}

TEST_F(ShaderFileRegression, ShadersWhoseConstantTableIsDamagedAreRefused)
{
    // The tokens as loaded are well formed: the table is what is refused.
    const Bytes loaded = AsLoaded(damagedTableShader);
    std::size_t streamBytes = 0;
    EXPECT_TRUE(PortTest::CheckShaderTokens(loaded.data(), loaded.size(), true, &streamBytes));
    ID3DXConstantTable* table = nullptr;
    EXPECT_EQ(TokenBytes::GetShaderConstantTable(damagedTableShader.data(), damagedTableShader.size(), &table),
        D3DXERR_INVALIDDATA);

    std::vector<DWORD> tokens(loaded.size() / sizeof(DWORD));
    std::memcpy(tokens.data(), loaded.data(), loaded.size());
    IDirect3DPixelShader9* pixelShader = reinterpret_cast<IDirect3DPixelShader9*>(1);
    EXPECT_EQ(m_pDevice->CreatePixelShader(tokens.data(), &pixelShader), D3DERR_INVALIDCALL);
    EXPECT_EQ(pixelShader, nullptr);

    const std::string path = WriteFile(damagedTableShader);
    ID3DXConstantTable* pixelTable = nullptr;
    EXPECT_TRUE(FAILED(Graphics::CreateFragmentShaderFromFile(m_pDevice, path.c_str(), &pixelShader, &pixelTable)));
    EXPECT_EQ(pixelShader, nullptr);
    EXPECT_EQ(pixelTable, nullptr);

    // The game's own shaders, tables and all, are still made.
    for (const char* file : {"data/fragmentShader.shd", "data/fragmentShaderSprite.shd"})
    {
        SCOPED_TRACE(file);
        ASSERT_TRUE(SUCCEEDED(Graphics::CreateFragmentShaderFromFile(m_pDevice, file, &pixelShader, &pixelTable)));
        pixelShader->Release();
        pixelTable->Release();
    }
}
