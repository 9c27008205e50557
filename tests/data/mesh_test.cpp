// The meshes in data/ and the mesh tool.
#include "ctab_reader.h"
#include "mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
struct Vec3
{
    float x, y, z;
};

Vec3 Sub(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct FileVertex
{
    Vec3 position;
    std::uint8_t color[4];  // as stored: B, G, R, A
    float u, v;
    Vec3 normal, tangent, binormal;
};

struct FileMesh
{
    std::vector<FileVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Reads a .mesh.bin the way the game does, checking its sizes on the way.
::testing::AssertionResult ReadMeshFile(const std::string& i_path, FileMesh* o_mesh)
{
    const std::vector<std::uint8_t> bytes = ReadBinaryFile(i_path);
    if (bytes.size() < 8)
    {
        return ::testing::AssertionFailure() << i_path << " is shorter than its header";
    }
    std::uint32_t counts[2];
    std::memcpy(counts, bytes.data(), 8);
    const std::uint64_t expectedSize = 8 + 60ull * counts[0] + 4ull * counts[1];
    if (bytes.size() != expectedSize)
    {
        return ::testing::AssertionFailure()
               << i_path << " has " << bytes.size() << " bytes, its counts say " << expectedSize;
    }
    static_assert(sizeof(FileVertex) == 60, "the vertex record is 60 bytes");
    o_mesh->vertices.resize(counts[0]);
    o_mesh->indices.resize(counts[1]);
    std::memcpy(o_mesh->vertices.data(), &bytes[8], 60ull * counts[0]);
    std::memcpy(o_mesh->indices.data(), &bytes[8 + 60ull * counts[0]], 4ull * counts[1]);
    return ::testing::AssertionSuccess();
}

const char* const s_meshFiles[] = {"data/plane.mesh.bin", "data/character.mesh.bin"};
}

TEST(MeshFiles, MatchTheFormat)
{
    for (const char* path : s_meshFiles)
    {
        SCOPED_TRACE(path);
        FileMesh mesh;
        ASSERT_TRUE(ReadMeshFile(path, &mesh));
        ASSERT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        for (std::uint32_t index : mesh.indices)
        {
            ASSERT_LT(index, mesh.vertices.size());
        }
        for (const FileVertex& vertex : mesh.vertices)
        {
            EXPECT_NEAR(Dot(vertex.normal, vertex.normal), 1.0f, 1e-4f);
            EXPECT_NEAR(Dot(vertex.tangent, vertex.tangent), 1.0f, 1e-4f);
            EXPECT_NEAR(Dot(vertex.binormal, vertex.binormal), 1.0f, 1e-4f);
            EXPECT_NEAR(Dot(vertex.tangent, vertex.normal), 0.0f, 1e-4f);
        }
    }
}

TEST(MeshFiles, TrianglesAreClockwiseSeenFromTheirFront)
{
    // Left-handed, y up: a triangle a, b, c is clockwise seen from the side
    // that (b - a) x (c - a) points to.
    for (const char* path : s_meshFiles)
    {
        SCOPED_TRACE(path);
        FileMesh mesh;
        ASSERT_TRUE(ReadMeshFile(path, &mesh));
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            const FileVertex& a = mesh.vertices[mesh.indices[i]];
            const FileVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const FileVertex& c = mesh.vertices[mesh.indices[i + 2]];
            const Vec3 facing = Cross(Sub(b.position, a.position), Sub(c.position, a.position));
            EXPECT_GT(Dot(facing, a.normal), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(MeshFiles, PlaneIsAFiveByFiveSquareFacingUp)
{
    FileMesh mesh;
    ASSERT_TRUE(ReadMeshFile("data/plane.mesh.bin", &mesh));
    float minimum[2] = {1e9f, 1e9f}, maximum[2] = {-1e9f, -1e9f};
    for (const FileVertex& vertex : mesh.vertices)
    {
        EXPECT_EQ(vertex.position.y, 0.0f);
        EXPECT_EQ(vertex.normal.y, 1.0f);
        EXPECT_TRUE(vertex.u == 0 || vertex.u == 1);
        EXPECT_TRUE(vertex.v == 0 || vertex.v == 1);
        // u grows with x, v shrinks with z (the far edge is the image's top).
        EXPECT_EQ(vertex.u, vertex.position.x > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(vertex.v, vertex.position.z > 0 ? 0.0f : 1.0f);
        minimum[0] = std::min(minimum[0], vertex.position.x);
        minimum[1] = std::min(minimum[1], vertex.position.z);
        maximum[0] = std::max(maximum[0], vertex.position.x);
        maximum[1] = std::max(maximum[1], vertex.position.z);
    }
    EXPECT_EQ(minimum[0], -2.5f);
    EXPECT_EQ(minimum[1], -2.5f);
    EXPECT_EQ(maximum[0], 2.5f);
    EXPECT_EQ(maximum[1], 2.5f);
    EXPECT_EQ(mesh.indices.size(), 6u);
}

TEST(MeshFiles, CharacterStandsOnTheFloorAboutTwoUnitsTallFacingMinusZ)
{
    FileMesh mesh;
    ASSERT_TRUE(ReadMeshFile("data/character.mesh.bin", &mesh));
    float bottom = 1e9f, top = -1e9f;
    std::size_t visorVertices = 0;
    for (const FileVertex& vertex : mesh.vertices)
    {
        bottom = std::min(bottom, vertex.position.y);
        top = std::max(top, vertex.position.y);
        // The visor is the only cyan part: stored B, G, R = 255, 200, 40.
        if (vertex.color[0] == 255 && vertex.color[1] == 200 && vertex.color[2] == 40)
        {
            ++visorVertices;
            EXPECT_LT(vertex.position.z, -0.1f);
            EXPECT_GT(vertex.position.y, 1.5f);
        }
        EXPECT_EQ(vertex.color[3], 255);
    }
    EXPECT_EQ(bottom, 0.0f);
    EXPECT_GT(top, 1.8f);
    EXPECT_LT(top, 2.2f);
    EXPECT_GT(visorVertices, 0u);
}

class MeshTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sourcePath = testing::TempDir() + "bad.lua";
        m_outputPath = testing::TempDir() + "bad.mesh.bin";
        std::remove(m_outputPath.c_str());
    }
    bool Build(const std::string& i_source, std::string* o_error)
    {
        std::ofstream(m_sourcePath, std::ios::binary) << i_source;
        return MeshBuild::BuildMeshFile(m_sourcePath, m_outputPath, o_error);
    }
    bool OutputExists() const
    {
        std::FILE* file = std::fopen(m_outputPath.c_str(), "rb");
        if (file)
        {
            std::fclose(file);
        }
        return file != nullptr;
    }
    std::string m_sourcePath;
    std::string m_outputPath;
};

namespace
{
const char* const s_goodVertex = "{ position = { 0, 0, 0 }, color = { 255, 0, 0, 255 }, uv = { 0, 1 },"
                                 " normal = { 0, 1, 0 }, tangent = { 1, 0, 0 }, binormal = { 0, 0, 1 } }";

std::string Triangle(const std::string& i_firstVertex, const std::string& i_indices)
{
    return "return { vertices = { " + i_firstVertex + ", " + s_goodVertex + ", " + s_goodVertex + " }, indices = { "
           + i_indices + " } }";
}
}

TEST_F(MeshTool, WritesCountsRecordsWithBgraColoursAndIndices)
{
    std::string error;
    ASSERT_TRUE(Build(Triangle(s_goodVertex, "0, 2, 1"), &error)) << error;
    FileMesh mesh;
    ASSERT_TRUE(ReadMeshFile(m_outputPath, &mesh));
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    const std::uint8_t red[4] = {0x00, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(mesh.vertices[0].color, red, 4), 0);
    EXPECT_EQ(mesh.vertices[0].v, 1.0f);
    EXPECT_EQ(mesh.vertices[0].binormal.z, 1.0f);
}

TEST_F(MeshTool, MalformedDescriptionsAreRejectedWithFileLineAndNoOutput)
{
    struct Case
    {
        std::string source;
        std::string expectedMessage;
    };
    const Case cases[] = {
        {"return {\n vertices = {", "bad.lua:2:"},
        {"local x = 1\nlocal y = nil + x\n", "bad.lua:2:"},
        {"return io.open('x')\n", "bad.lua:1:"},
        {"return dofile('x')\n", "bad.lua:1:"},
        {"return {}, {}\n", "bad.lua: the file must return exactly one table (it returned 2 values"},
        {"return 'mesh'\n",
            "bad.lua: the file must return exactly one table (it returned 1 values, the first a string)"},
        {"return { indices = {} }\n", "bad.lua: \"vertices\" must be a list (it is a nil)"},
        {Triangle("{ position = { 0, 0 } }", "0, 1, 2"),
            "bad.lua: vertices[1]: \"position\" must be a list of 3 numbers"},
        {Triangle(std::string(s_goodVertex).replace(std::string(s_goodVertex).find("255, 0"), 3, "256"), "0, 1, 2"),
            "bad.lua: vertices[1]: \"color\" must hold whole numbers from 0 to 255"},
        {Triangle(std::string(s_goodVertex).replace(std::string(s_goodVertex).find("{ 0, 1 }"), 8, "{ 0, 1e39 }"),
             "0, 1, 2"),
            "bad.lua: vertices[1]: \"uv\" does not fit a 32-bit float"},
        {Triangle(s_goodVertex, "0, 1, 3"),
            "bad.lua: indices[3]: must be a whole number from 0 to the vertex count - 1"},
        {Triangle(s_goodVertex, "0, 1, 1.5"), "bad.lua: indices[3]: must be a whole number"},
        {Triangle(s_goodVertex, "0, 1, 2, 0"), "bad.lua: the index count (4) must be a positive multiple of 3"},
        {Triangle(s_goodVertex, ""), "bad.lua: the index count (0) must be a positive multiple of 3"},
        {std::string("\x1bLua\x52\x00\x01\x04\x08\x04\x08\x00", 12), "bad.lua: attempt to load a binary chunk"},
    };
    for (const Case& badCase : cases)
    {
        SCOPED_TRACE(badCase.source);
        std::string error;
        EXPECT_FALSE(Build(badCase.source, &error));
        EXPECT_NE(error.find(badCase.expectedMessage), std::string::npos) << error;
        EXPECT_FALSE(OutputExists());
    }
}

TEST_F(MeshTool, AMissingDescriptionIsNamed)
{
    std::string error;
    EXPECT_FALSE(MeshBuild::BuildMeshFile("no/such/mesh.lua", m_outputPath, &error));
    EXPECT_NE(error.find("no/such/mesh.lua"), std::string::npos) << error;
    EXPECT_FALSE(OutputExists());
}
