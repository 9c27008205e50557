#include "engine/mesh.h"

#include "../d3d/device_fixture.h"
#include "device_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using PortTest::Direct3DCall;

// One vertex record of a .mesh.bin file.
struct sRecord
{
    float position[3];
    std::uint8_t color[4];  // B, G, R, A
    float uv[2];
    float normal[3];
    float tangent[3];
    float binormal[3];
};
static_assert(sizeof(sRecord) == Mesh::kVertexStride, "mesh vertex records are 60 bytes");

sRecord Vertex(float i_x, float i_y, float i_z, std::uint32_t i_color = 0xFFFF0000)
{
    sRecord record = {};
    record.position[0] = i_x;
    record.position[1] = i_y;
    record.position[2] = i_z;
    std::memcpy(record.color, &i_color, 4);
    record.uv[0] = i_x;
    record.uv[1] = i_y;
    record.normal[1] = 1.0f;
    record.tangent[0] = 1.0f;
    record.binormal[2] = 1.0f;
    return record;
}

void AppendWord(std::string& io_bytes, std::uint32_t i_word)
{
    io_bytes.append(reinterpret_cast<const char*>(&i_word), 4);
}

// A file with the given counts in its header (the real ones unless told).
std::string MeshBytes(const std::vector<sRecord>& i_vertices, const std::vector<std::uint32_t>& i_indices,
    std::int64_t i_vertexCount = -1, std::int64_t i_indexCount = -1)
{
    std::string bytes;
    AppendWord(bytes, static_cast<std::uint32_t>(i_vertexCount < 0 ? i_vertices.size() : i_vertexCount));
    AppendWord(bytes, static_cast<std::uint32_t>(i_indexCount < 0 ? i_indices.size() : i_indexCount));
    bytes.append(reinterpret_cast<const char*>(i_vertices.data()), i_vertices.size() * sizeof(sRecord));
    for (std::uint32_t index : i_indices)
    {
        AppendWord(bytes, index);
    }
    return bytes;
}

// A quad over the whole clip space, clockwise as seen, in two triangles.
const std::vector<sRecord> s_quad = {
    Vertex(-1.0f, 1.0f, 0.5f), Vertex(1.0f, 1.0f, 0.5f), Vertex(1.0f, -1.0f, 0.5f), Vertex(-1.0f, -1.0f, 0.5f)};
const std::vector<std::uint32_t> s_quadIndices = {0, 1, 2, 0, 2, 3};

std::string ReadWholeFile(const std::string& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What a bound mesh left on the device.
struct sBound
{
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;

    explicit sBound(IDirect3DDevice9* i_device)
    {
        i_device->GetStreamSource(0, &vertexBuffer, &offset, &stride);
        i_device->GetIndices(&indexBuffer);
        i_device->GetVertexDeclaration(&declaration);
    }
    ~sBound()
    {
        if (vertexBuffer != nullptr)
        {
            vertexBuffer->Release();
        }
        if (indexBuffer != nullptr)
        {
            indexBuffer->Release();
        }
        if (declaration != nullptr)
        {
            declaration->Release();
        }
    }
    sBound(const sBound&) = delete;
    sBound& operator=(const sBound&) = delete;
};

template <class Buffer>
std::string BufferBytes(Buffer* i_buffer, UINT i_size)
{
    void* data = nullptr;
    if (FAILED(i_buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
    {
        ADD_FAILURE() << "lock failed";
        return std::string();
    }
    const std::string bytes(static_cast<const char*>(data), i_size);
    i_buffer->Unlock();
    return bytes;
}

class MeshTest : public EngineDeviceTest
{
protected:
    void SetUp() override
    {
        EngineDeviceTest::SetUp();
        char folderTemplate[] = "/tmp/meshXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        m_folder = folderTemplate;
    }
    void TearDown() override
    {
        for (const std::string& path : m_files)
        {
            std::remove(path.c_str());
        }
        rmdir(m_folder.c_str());
        EngineDeviceTest::TearDown();
    }

    std::string WriteMeshFile(const std::string& i_name, const std::string& i_bytes)
    {
        const std::string path = m_folder + "/" + i_name;
        std::ofstream(path, std::ios::binary).write(i_bytes.data(), static_cast<std::streamsize>(i_bytes.size()));
        m_files.push_back(path);
        return path;
    }

    // Checks that the mesh, once bound, draws from buffers holding exactly
    // the file's vertex records and indices.
    void ExpectBuffersHoldFile(Mesh& i_mesh, const std::string& i_fileBytes)
    {
        std::uint32_t counts[2];
        std::memcpy(counts, i_fileBytes.data(), 8);
        const UINT vertexBytes = counts[0] * 60;
        const UINT indexBytes = counts[1] * 4;

        i_mesh.Bind();
        sBound bound(m_device);
        ASSERT_NE(bound.vertexBuffer, nullptr);
        ASSERT_NE(bound.indexBuffer, nullptr);
        ASSERT_NE(bound.declaration, nullptr);
        EXPECT_EQ(bound.offset, 0u);
        EXPECT_EQ(bound.stride, 60u);

        D3DVERTEXBUFFER_DESC vertexDescription = {};
        ASSERT_EQ(bound.vertexBuffer->GetDesc(&vertexDescription), D3D_OK);
        EXPECT_EQ(vertexDescription.Size, vertexBytes);
        EXPECT_EQ(vertexDescription.Pool, D3DPOOL_DEFAULT);
        D3DINDEXBUFFER_DESC indexDescription = {};
        ASSERT_EQ(bound.indexBuffer->GetDesc(&indexDescription), D3D_OK);
        EXPECT_EQ(indexDescription.Size, indexBytes);
        EXPECT_EQ(indexDescription.Format, D3DFMT_INDEX32);

        EXPECT_TRUE(BufferBytes(bound.vertexBuffer, vertexBytes) == i_fileBytes.substr(8, vertexBytes))
            << "the vertex buffer does not hold the file's vertex records";
        EXPECT_TRUE(BufferBytes(bound.indexBuffer, indexBytes) == i_fileBytes.substr(8 + vertexBytes, indexBytes))
            << "the index buffer does not hold the file's indices";

        D3DVERTEXELEMENT9 elements[8] = {};
        UINT elementCount = 8;
        ASSERT_EQ(bound.declaration->GetDeclaration(elements, &elementCount), D3D_OK);
        ASSERT_EQ(elementCount, 7u);
        EXPECT_EQ(std::memcmp(elements, Mesh::kVertexElements, sizeof(Mesh::kVertexElements)), 0);
    }

    std::string m_folder;
    std::vector<std::string> m_files;
};
}

TEST_F(MeshTest, BuffersHoldTheFilesBytes)
{
    struct
    {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"triangle", MeshBytes({Vertex(0, 1, 0), Vertex(1, 0, 0), Vertex(0, 0, 0)}, {0, 1, 2})},
        {"quad", MeshBytes(s_quad, s_quadIndices)},
        {"quad with bytes after the indices", MeshBytes(s_quad, s_quadIndices) + std::string(16, '\x7F')},
        {"unused vertices", MeshBytes({Vertex(0, 1, 0), Vertex(5, 5, 5), Vertex(1, 0, 0), Vertex(0, 0, 0)}, {0, 2, 3})},
        {"the floor tile", ReadWholeFile("data/plane.mesh.bin")},
        {"the player", ReadWholeFile("data/character.mesh.bin")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.bytes.size(), 8u) << "missing test file";
        const std::string path = WriteMeshFile("mesh.mesh.bin", c.bytes);
        {
            Mesh mesh;
            EXPECT_TRUE(mesh.Load(m_device, m_window, path));
            ExpectBuffersHoldFile(mesh, c.bytes);
        }
        EXPECT_TRUE(ShownBoxes().empty());
        // The destroyed mesh took its declaration off the device.
        sBound after(m_device);
        EXPECT_EQ(after.declaration, nullptr);
    }
}

TEST_F(MeshTest, TwoMeshesFromOneFileHaveTheirOwnBuffers)
{
    const std::string bytes = MeshBytes(s_quad, s_quadIndices);
    const std::string path = WriteMeshFile("quad.mesh.bin", bytes);
    Mesh first;
    Mesh second;
    first.Load(m_device, m_window, path);
    second.Load(m_device, m_window, path);

    first.Bind();
    sBound firstBound(m_device);
    second.Bind();
    sBound secondBound(m_device);
    EXPECT_NE(firstBound.vertexBuffer, secondBound.vertexBuffer);
    EXPECT_NE(firstBound.indexBuffer, secondBound.indexBuffer);
    EXPECT_NE(firstBound.declaration, secondBound.declaration);
    ExpectBuffersHoldFile(first, bytes);
    ExpectBuffersHoldFile(second, bytes);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(MeshTest, SoftwareVertexProcessingAddsTheSoftwareUsage)
{
    struct
    {
        DWORD behavior;
        DWORD usage;
    } const cases[] = {
        {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DUSAGE_WRITEONLY},
        {D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING},
        {D3DCREATE_MIXED_VERTEXPROCESSING, D3DUSAGE_WRITEONLY},
        // Other behaviour bits do not count, only the vertex-processing ones.
        {D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
            D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING},
    };
    const std::string path = WriteMeshFile("quad.mesh.bin", MeshBytes(s_quad, s_quadIndices));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "behaviour flags 0x" << std::hex << c.behavior);
        ASSERT_TRUE(CreateDevice(c.behavior));
        Mesh mesh;
        mesh.Load(m_device, m_window, path);
        mesh.Bind();
        sBound bound(m_device);
        ASSERT_NE(bound.vertexBuffer, nullptr);
        ASSERT_NE(bound.indexBuffer, nullptr);
        D3DVERTEXBUFFER_DESC vertexDescription = {};
        bound.vertexBuffer->GetDesc(&vertexDescription);
        D3DINDEXBUFFER_DESC indexDescription = {};
        bound.indexBuffer->GetDesc(&indexDescription);
        EXPECT_EQ(vertexDescription.Usage, c.usage);
        EXPECT_EQ(indexDescription.Usage, c.usage);
    }
}

TEST_F(MeshTest, DrawingCoversBothTrianglesInTheFilesColour)
{
    // The colour bytes 00 00 FF FF are the D3DCOLOR 0xFFFF0000: opaque red.
    std::vector<sRecord> vertices = s_quad;
    for (sRecord& vertex : vertices)
    {
        const std::uint8_t red[4] = {0x00, 0x00, 0xFF, 0xFF};
        std::memcpy(vertex.color, red, 4);
    }
    const std::string path = WriteMeshFile("quad.mesh.bin", MeshBytes(vertices, s_quadIndices));
    Mesh mesh;
    mesh.Load(m_device, m_window, path);

    const std::vector<DWORD> vertexTokens = DeviceTesting::Assemble(DeviceTesting::kColorVertexShader);
    const std::vector<DWORD> pixelTokens = DeviceTesting::Assemble(DeviceTesting::kColorPixelShader);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(vertexTokens.data(), &vertexShader), D3D_OK);
    ASSERT_EQ(m_device->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
    m_device->SetVertexShader(vertexShader);
    m_device->SetPixelShader(pixelShader);

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    EXPECT_TRUE(mesh.Bind());
    EXPECT_TRUE(mesh.Draw());
    m_device->EndScene();

    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &pixels));
    // One corner in each triangle of the quad.
    const DWORD upperRight = pixels.at((4) * width + (width - 5));
    const DWORD lowerLeft = pixels.at((height - 5) * width + 4);
    EXPECT_LE(DeviceTesting::ColorDistance(upperRight, 0xFFFF0000), 2) << std::hex << upperRight;
    EXPECT_LE(DeviceTesting::ColorDistance(lowerLeft, 0xFFFF0000), 2) << std::hex << lowerLeft;

    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);
    vertexShader->Release();
    pixelShader->Release();
}

TEST_F(MeshTest, EachFailingDirect3DCallShowsOneBoxAndNothingIsDrawn)
{
    struct
    {
        Direct3DCall call;
        const char* caption;
        const char* text;
    } const cases[] = {
        {Direct3DCall::GetCreationParameters, "No Vertex Buffer", "DirectX failed to get device creation parameters"},
        {Direct3DCall::CreateVertexDeclaration, "No Vertex Declaration",
            "DirectX failed to create a Direct3D9 vertex declaration"},
        {Direct3DCall::SetVertexDeclaration, "No Vertex Declaration", "DirectX failed to set the vertex declaration"},
        {Direct3DCall::CreateVertexBuffer, "No Vertex Buffer", "DirectX failed to create a vertex buffer"},
        {Direct3DCall::VertexBufferLock, "No Vertex Buffer", "DirectX failed to lock the vertex buffer"},
        {Direct3DCall::VertexBufferUnlock, "No Vertex Buffer", "DirectX failed to unlock the vertex buffer"},
        {Direct3DCall::CreateIndexBuffer, "No Index Buffer", "DirectX failed to create an index buffer"},
        {Direct3DCall::IndexBufferLock, "No Index Buffer", "DirectX failed to lock the index buffer"},
        {Direct3DCall::IndexBufferUnlock, "No Index Buffer", "DirectX failed to unlock the index buffer"},
    };
    const std::string path = WriteMeshFile("quad.mesh.bin", MeshBytes(s_quad, s_quadIndices));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(PortTest::NameOf(c.call));
        PortTest::ClearShownMessageBoxes();
        PortTest::FailNextCall(c.call, static_cast<DWORD>(D3DERR_INVALIDCALL));
        {
            Mesh mesh;
            EXPECT_TRUE(mesh.Load(m_device, m_window, path));

            const std::vector<PortTest::MessageBoxRecord>& boxes = PortTest::GetShownMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].text, c.text);
            EXPECT_EQ(boxes[0].owner, m_window);
            EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));

            // Binding and drawing an incomplete mesh touch nothing.
            m_device->SetVertexDeclaration(nullptr);
            PortTest::FailNextCall(Direct3DCall::SetStreamSource, static_cast<DWORD>(D3DERR_INVALIDCALL));
            PortTest::FailNextCall(Direct3DCall::DrawIndexedPrimitive, static_cast<DWORD>(D3DERR_INVALIDCALL));
            mesh.Bind();
            mesh.Draw();
            EXPECT_TRUE(PortTest::TakeInjectedFailure(Direct3DCall::SetStreamSource, nullptr)) << "the mesh was bound";
            EXPECT_TRUE(PortTest::TakeInjectedFailure(Direct3DCall::DrawIndexedPrimitive, nullptr))
                << "the mesh was drawn";
        }
        PortTest::ClearInjectedFailures();
    }
}

TEST_F(MeshTest, WithoutAVertexBufferNoIndexBufferIsAttempted)
{
    const std::string path = WriteMeshFile("quad.mesh.bin", MeshBytes(s_quad, s_quadIndices));
    PortTest::FailNextCall(Direct3DCall::CreateVertexBuffer, static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY));
    PortTest::FailNextCall(Direct3DCall::CreateIndexBuffer, static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY));
    Mesh mesh;
    mesh.Load(m_device, m_window, path);
    EXPECT_EQ(ShownBoxes(), std::vector<std::string>({"No Vertex Buffer|DirectX failed to create a vertex buffer"}));
    EXPECT_TRUE(PortTest::TakeInjectedFailure(Direct3DCall::CreateIndexBuffer, nullptr))
        << "an index buffer was attempted";
}

TEST_F(MeshTest, MalformedFilesAreRejectedWithOneBox)
{
    const std::vector<sRecord> triangle = {Vertex(0, 1, 0), Vertex(1, 0, 0), Vertex(0, 0, 0)};
    struct
    {
        const char* name;
        bool exists;
        std::string bytes;
        const char* problem;
    } const cases[] = {
        {"missing", false, "", "could not be opened"},
        {"empty", true, "", "is too short to hold its vertex and index counts"},
        {"short header", true, std::string("\x03\x00\x00\x00", 4), "is too short to hold its vertex and index counts"},
        {"no triangles", true, MeshBytes({}, {}), "holds no triangles"},
        {"more vertices than the file holds", true, MeshBytes(triangle, {0, 1, 2}, 4, -1),
            "is shorter than its vertex and index counts say"},
        {"more indices than the file holds", true, MeshBytes(triangle, {0, 1, 2}, -1, 6),
            "is shorter than its vertex and index counts say"},
        {"counts that overflow 32 bits", true, MeshBytes(triangle, {0, 1, 2}, 0x44444445, 3),
            "is shorter than its vertex and index counts say"},
        // 0xFFFFFFFF is a multiple of 3; four times it does not fit 32 bits.
        {"a huge index count", true, MeshBytes(triangle, {0, 1, 2}, -1, 0xFFFFFFFF),
            "is shorter than its vertex and index counts say"},
        {"index count not a multiple of 3", true, MeshBytes(triangle, {0, 1, 2, 0}),
            "has an index count that is not a multiple of 3"},
        {"index out of range", true, MeshBytes(triangle, {0, 1, 3}), "has an index that is not below its vertex count"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PortTest::ClearShownMessageBoxes();
        const std::string path = c.exists ? WriteMeshFile("bad.mesh.bin", c.bytes) : m_folder + "/none.mesh.bin";
        {
            Mesh mesh;
            EXPECT_TRUE(mesh.Load(m_device, m_window, path));

            const std::vector<PortTest::MessageBoxRecord>& boxes = PortTest::GetShownMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "No Mesh");
            EXPECT_EQ(boxes[0].text, "The mesh file \"" + path + "\" " + c.problem);
            EXPECT_EQ(boxes[0].owner, m_window);
            EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));

            m_device->SetVertexDeclaration(nullptr);
            PortTest::FailNextCall(Direct3DCall::SetStreamSource, static_cast<DWORD>(D3DERR_INVALIDCALL));
            PortTest::FailNextCall(Direct3DCall::DrawIndexedPrimitive, static_cast<DWORD>(D3DERR_INVALIDCALL));
            mesh.Bind();
            mesh.Draw();
            EXPECT_TRUE(PortTest::TakeInjectedFailure(Direct3DCall::SetStreamSource, nullptr)) << "the mesh was bound";
            EXPECT_TRUE(PortTest::TakeInjectedFailure(Direct3DCall::DrawIndexedPrimitive, nullptr))
                << "the mesh was drawn";
        }
        if (c.exists)
        {
            std::remove(path.c_str());
        }
    }
}
