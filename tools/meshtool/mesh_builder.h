// Builds .mesh.bin files from Lua descriptions.
//
// A description returns one table:
//   { vertices = { { position = { x, y, z }, color = { r, g, b, a },  -- bytes 0..255
//                    uv = { u, v }, normal = { x, y, z },
//                    tangent = { x, y, z }, binormal = { x, y, z } }, ... },
//     indices = { 0, 1, 2, ... } }  -- 0-based, three per triangle
//
// .mesh.bin (little-endian): vertex count, index count (32-bit each), the
// 60-byte vertex records (position, D3DCOLOR as bytes B G R A, uv, normal,
// tangent, binormal), then the 32-bit indices.
#ifndef MESH_BUILDER_H
#define MESH_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace MeshBuild
{
struct Vertex
{
    float position[3];
    std::uint8_t color[4];  // r, g, b, a
    float uv[2];
    float normal[3];
    float tangent[3];
    float binormal[3];
};

struct Mesh
{
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

const std::size_t s_vertexRecordSize = 60;

// Runs the description and checks it: at least one triangle, index count a
// multiple of 3, every index below the vertex count, colours 0..255.
bool ReadDescription(const std::string& i_path, Mesh* o_mesh, std::string* o_error);

std::vector<std::uint8_t> Serialize(const Mesh& i_mesh);

// Description file -> .mesh.bin; on any failure no output file is written.
bool BuildMeshFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error);
}

#endif
