// Vertex and index buffers and vertex declarations: creation, locking and
// the checks on what the application hands in.
#include "device_fixture.h"

#include "engine/mesh.h"

namespace
{
using DeviceTesting::ColorVertex;
using DeviceTesting::DeviceTest;

TEST_F(DeviceTest, BufferCreationChecksItsArguments)
{
    struct Case
    {
        const char* what;
        UINT length;
        DWORD usage;
        D3DPOOL pool;
        HRESULT expected;
    };
    const Case cases[] = {
        {"write-only", 64, D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT, D3D_OK},
        {"dynamic, software processing", 64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING,
            D3DPOOL_DEFAULT, D3D_OK},
        {"managed", 64, 0, D3DPOOL_MANAGED, D3D_OK},
        {"empty", 0, D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        {"texture usage", 64, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        {"scratch pool", 64, 0, D3DPOOL_SCRATCH, D3DERR_INVALIDCALL},
        {"absurd length", 0xFFFFFFF0u, 0, D3DPOOL_DEFAULT, D3DERR_OUTOFVIDEOMEMORY},
    };
    for (const Case& c : cases)
    {
        IDirect3DVertexBuffer9* vertices = nullptr;
        IDirect3DIndexBuffer9* indices = nullptr;
        EXPECT_EQ(m_device->CreateVertexBuffer(c.length, c.usage, 0, c.pool, &vertices, nullptr), c.expected) << c.what;
        EXPECT_EQ(m_device->CreateIndexBuffer(c.length, c.usage, D3DFMT_INDEX16, c.pool, &indices, nullptr), c.expected)
            << c.what;
        EXPECT_EQ(vertices != nullptr, c.expected == D3D_OK) << c.what;
        EXPECT_EQ(indices != nullptr, c.expected == D3D_OK) << c.what;
        Keep(vertices);
        Keep(indices);
    }
    IDirect3DIndexBuffer9* indices = nullptr;
    EXPECT_EQ(
        m_device->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &indices, nullptr), D3DERR_INVALIDCALL);
    HANDLE shared = nullptr;
    IDirect3DVertexBuffer9* vertices = nullptr;
    EXPECT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vertices, &shared), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, BuffersDescribeThemselves)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(60 * 3, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indices, nullptr),
        D3D_OK);
    Keep(vertices);
    Keep(indices);
    D3DVERTEXBUFFER_DESC vertexDesc = {};
    ASSERT_EQ(vertices->GetDesc(&vertexDesc), D3D_OK);
    EXPECT_EQ(vertexDesc.Size, 180u);
    EXPECT_EQ(vertexDesc.Usage, D3DUSAGE_WRITEONLY);
    EXPECT_EQ(vertexDesc.Type, D3DRTYPE_VERTEXBUFFER);
    D3DINDEXBUFFER_DESC indexDesc = {};
    ASSERT_EQ(indices->GetDesc(&indexDesc), D3D_OK);
    EXPECT_EQ(indexDesc.Size, 12u);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
    EXPECT_EQ(indices->GetType(), D3DRTYPE_INDEXBUFFER);
}

TEST_F(DeviceTest, LockRangesStayInsideTheBuffer)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(100, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    Keep(buffer);
    void* whole = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &whole, 0), D3D_OK);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    struct Case
    {
        const char* what;
        UINT offset;
        UINT size;
        bool succeeds;
    };
    const Case cases[] = {
        {"whole buffer", 0, 0, true},
        {"a range", 16, 32, true},
        {"offset to the end", 40, 0, true},
        {"the last byte", 99, 1, true},
        {"one byte past", 99, 2, false},
        {"offset past the end", 101, 0, false},
        {"size that wraps around", 16, 0xFFFFFFF8u, false},
    };
    for (const Case& c : cases)
    {
        void* data = reinterpret_cast<void*>(1);
        const HRESULT result = buffer->Lock(c.offset, c.size, &data, 0);
        if (c.succeeds)
        {
            EXPECT_EQ(result, D3D_OK) << c.what;
            EXPECT_EQ(static_cast<BYTE*>(data) - static_cast<BYTE*>(whole), static_cast<std::ptrdiff_t>(c.offset))
                << c.what;
            EXPECT_EQ(buffer->Unlock(), D3D_OK) << c.what;
        }
        else
        {
            EXPECT_EQ(result, D3DERR_INVALIDCALL) << c.what;
            EXPECT_EQ(data, nullptr) << c.what;
        }
    }
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL) << "not locked";
    EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, InjectedLockFailuresNameTheirBufferKind)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(64, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indices, nullptr), D3D_OK);
    Keep(vertices);
    Keep(indices);
    const HRESULT code = E_FAIL;
    void* data = nullptr;
    PortTest::FailNextCall(PortTest::Direct3DCall::IndexBufferLock, static_cast<DWORD>(code));
    EXPECT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK) << "the vertex buffer's Lock is another call";
    EXPECT_EQ(vertices->Unlock(), D3D_OK);
    EXPECT_EQ(indices->Lock(0, 0, &data, 0), code);
    PortTest::FailNextCall(PortTest::Direct3DCall::VertexBufferUnlock, static_cast<DWORD>(code));
    EXPECT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(vertices->Unlock(), code);

    using PortTest::Direct3DCall;
    for (Direct3DCall call :
        {Direct3DCall::CreateVertexBuffer, Direct3DCall::CreateIndexBuffer, Direct3DCall::CreateVertexDeclaration})
    {
        PortTest::FailNextCall(call, static_cast<DWORD>(code));
        IDirect3DVertexBuffer9* vertexBuffer = nullptr;
        IDirect3DIndexBuffer9* indexBuffer = nullptr;
        IDirect3DVertexDeclaration9* declaration = nullptr;
        const HRESULT vertexResult = m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vertexBuffer, nullptr);
        const HRESULT indexResult =
            m_device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indexBuffer, nullptr);
        const HRESULT declarationResult =
            m_device->CreateVertexDeclaration(DeviceTesting::kColorVertexElements, &declaration);
        Keep(vertexBuffer);
        Keep(indexBuffer);
        Keep(declaration);
        EXPECT_EQ((vertexResult == code) + (indexResult == code) + (declarationResult == code), 1)
            << PortTest::NameOf(call);
    }
}

TEST_F(DeviceTest, RelockedRangesReachTheNextDraw)
{
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    std::vector<ColorVertex> vertices = {
        {-1, -1, 0.5f, 0xFFFF0000}, {-1, 3, 0.5f, 0xFFFF0000}, {3, -1, 0.5f, 0xFFFF0000}};
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(
                  sizeof(ColorVertex) * 3, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
        D3D_OK);
    Keep(buffer);
    ASSERT_EQ(m_device->SetStreamSource(0, buffer, 0, sizeof(ColorVertex)), D3D_OK);
    for (D3DCOLOR color : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu})
    {
        // Rewrite the colours only, one vertex at a time through ranges.
        for (UINT i = 0; i < 3; ++i)
        {
            void* data = nullptr;
            ASSERT_EQ(buffer->Lock(i * sizeof(ColorVertex), sizeof(ColorVertex), &data, 0), D3D_OK);
            vertices[i].color = color;
            std::memcpy(data, &vertices[i], sizeof(ColorVertex));
            ASSERT_EQ(buffer->Unlock(), D3D_OK);
        }
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        ReadBack();
        ExpectPixel(32, 24, color);
    }
}

TEST_F(DeviceTest, DeclarationsRefuseElementsTheDeviceCannotRead)
{
    const D3DVERTEXELEMENT9 position = {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0};
    const D3DVERTEXELEMENT9 end = D3DDECL_END();
    struct Case
    {
        const char* what;
        std::vector<D3DVERTEXELEMENT9> elements;
    };
    const Case cases[] = {
        {"stream 16", {{16, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, end}},
        {"packed 10-bit type", {{0, 0, D3DDECLTYPE_UDEC3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, end}},
        {"unknown type", {{0, 0, 40, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, end}},
        {"tessellation method", {{0, 0, D3DDECLTYPE_FLOAT3, 1, D3DDECLUSAGE_POSITION, 0}, end}},
        {"unknown usage", {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, 14, 0}, end}},
        {"usage index 16", {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 16}, end}},
        {"unaligned offset", {{0, 2, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, end}},
        {"same usage twice",
            {position, {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, end}},
    };
    for (const Case& c : cases)
    {
        IDirect3DVertexDeclaration9* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(1);
        EXPECT_EQ(m_device->CreateVertexDeclaration(c.elements.data(), &declaration), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(declaration, nullptr) << c.what;
    }

    // No end marker within the longest declaration there can be.
    std::vector<D3DVERTEXELEMENT9> endless(80);
    for (size_t i = 0; i < endless.size(); ++i)
    {
        endless[i] = {
            0, static_cast<WORD>(i * 4), D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i % 16)};
    }
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(m_device->CreateVertexDeclaration(endless.data(), &declaration), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->CreateVertexDeclaration(nullptr, &declaration), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, DeclarationGivesBackItsElements)
{
    // The mesh's 60-byte vertex.
    const D3DVERTEXELEMENT9* const elements = Mesh::kVertexElements;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    Keep(declaration);
    UINT count = 0;
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    ASSERT_EQ(count, 7u);
    D3DVERTEXELEMENT9 copy[7] = {};
    ASSERT_EQ(declaration->GetDeclaration(copy, &count), D3D_OK);
    EXPECT_EQ(std::memcmp(copy, elements, sizeof(Mesh::kVertexElements)), 0);

    // Setting it, then a null declaration (as the mesh does before releasing it).
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    IDirect3DVertexDeclaration9* current = nullptr;
    ASSERT_EQ(m_device->GetVertexDeclaration(&current), D3D_OK);
    EXPECT_EQ(current, declaration);
    current->Release();
    ASSERT_EQ(m_device->SetVertexDeclaration(nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetVertexDeclaration(&current), D3D_OK);
    EXPECT_EQ(current, nullptr);
}
}
