#include "mesh_builder.h"

#include "lua_description.h"
#include "tool_files.h"

#include <lua.hpp>

#include <cmath>

namespace
{
bool ReadFloats(lua_State* i_state, const char* i_field, std::size_t i_count, float* o_values, std::string* o_problem)
{
    std::vector<double> values;
    if (!LuaDescription::GetNumbers(i_state, i_field, i_count, &values, o_problem))
    {
        return false;
    }
    for (std::size_t i = 0; i < i_count; ++i)
    {
        o_values[i] = static_cast<float>(values[i]);
        if (!std::isfinite(o_values[i]))
        {
            *o_problem = std::string("\"") + i_field + "\" does not fit a 32-bit float";
            return false;
        }
    }
    return true;
}

bool ReadVertex(lua_State* i_state, MeshBuild::Vertex* o_vertex, std::string* o_problem)
{
    if (!lua_istable(i_state, -1))
    {
        *o_problem = "must be a table";
        return false;
    }
    std::vector<double> color;
    if (!ReadFloats(i_state, "position", 3, o_vertex->position, o_problem)
        || !LuaDescription::GetNumbers(i_state, "color", 4, &color, o_problem)
        || !ReadFloats(i_state, "uv", 2, o_vertex->uv, o_problem)
        || !ReadFloats(i_state, "normal", 3, o_vertex->normal, o_problem)
        || !ReadFloats(i_state, "tangent", 3, o_vertex->tangent, o_problem)
        || !ReadFloats(i_state, "binormal", 3, o_vertex->binormal, o_problem))
    {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (color[i] < 0 || color[i] > 255 || color[i] != std::floor(color[i]))
        {
            *o_problem = "\"color\" must hold whole numbers from 0 to 255";
            return false;
        }
        o_vertex->color[i] = static_cast<std::uint8_t>(color[i]);
    }
    return true;
}

// Reads the list field of the table on top of the stack, calling i_readOne
// with each entry pushed. Problems name the entry (1-based, as in Lua).
template <typename ReadOne>
bool ReadList(
    lua_State* i_state, const char* i_field, const std::string& i_path, ReadOne i_readOne, std::string* o_error)
{
    lua_getfield(i_state, -1, i_field);
    if (!lua_istable(i_state, -1))
    {
        *o_error = i_path + ": \"" + i_field + "\" must be a list (it is a " + luaL_typename(i_state, -1) + ")";
        lua_pop(i_state, 1);
        return false;
    }
    const std::size_t count = lua_rawlen(i_state, -1);
    for (std::size_t i = 1; i <= count; ++i)
    {
        lua_rawgeti(i_state, -1, static_cast<int>(i));
        std::string problem;
        const bool ok = i_readOne(&problem);
        lua_pop(i_state, 1);
        if (!ok)
        {
            *o_error = i_path + ": " + i_field + "[" + std::to_string(i) + "]: " + problem;
            lua_pop(i_state, 1);
            return false;
        }
    }
    lua_pop(i_state, 1);
    return true;
}
}

bool MeshBuild::ReadDescription(const std::string& i_path, Mesh* o_mesh, std::string* o_error)
{
    LuaDescription::State lua;
    lua_State* state = lua.Get();
    if (!LuaDescription::RunFile(state, i_path, o_error))
    {
        return false;
    }
    o_mesh->vertices.clear();
    o_mesh->indices.clear();
    const bool listsRead =
        ReadList(
            state, "vertices", i_path,
            [&](std::string* o_problem)
            {
                Vertex vertex;
                if (!ReadVertex(state, &vertex, o_problem))
                {
                    return false;
                }
                o_mesh->vertices.push_back(vertex);
                return true;
            },
            o_error)
        && ReadList(
            state, "indices", i_path,
            [&](std::string* o_problem)
            {
                const double index = lua_type(state, -1) == LUA_TNUMBER ? lua_tonumber(state, -1) : -1;
                if (index < 0 || index != std::floor(index) || index >= double(o_mesh->vertices.size()))
                {
                    *o_problem = "must be a whole number from 0 to the vertex count - 1 ("
                                 + std::to_string(o_mesh->vertices.size()) + " vertices)";
                    return false;
                }
                o_mesh->indices.push_back(static_cast<std::uint32_t>(index));
                return true;
            },
            o_error);
    if (!listsRead)
    {
        return false;
    }
    if (o_mesh->indices.empty() || o_mesh->indices.size() % 3 != 0)
    {
        *o_error = i_path + ": the index count (" + std::to_string(o_mesh->indices.size())
                   + ") must be a positive multiple of 3";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> MeshBuild::Serialize(const Mesh& i_mesh)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(8 + i_mesh.vertices.size() * s_vertexRecordSize + i_mesh.indices.size() * 4);
    ToolFiles::AppendU32(&bytes, static_cast<std::uint32_t>(i_mesh.vertices.size()));
    ToolFiles::AppendU32(&bytes, static_cast<std::uint32_t>(i_mesh.indices.size()));
    for (const Vertex& vertex : i_mesh.vertices)
    {
        for (float value : vertex.position)
        {
            ToolFiles::AppendFloat(&bytes, value);
        }
        // D3DCOLOR 0xAARRGGBB, little-endian: B, G, R, A.
        ToolFiles::AppendU8(&bytes, vertex.color[2]);
        ToolFiles::AppendU8(&bytes, vertex.color[1]);
        ToolFiles::AppendU8(&bytes, vertex.color[0]);
        ToolFiles::AppendU8(&bytes, vertex.color[3]);
        for (float value : vertex.uv)
        {
            ToolFiles::AppendFloat(&bytes, value);
        }
        for (const float* vector : {vertex.normal, vertex.tangent, vertex.binormal})
        {
            for (int i = 0; i < 3; ++i)
            {
                ToolFiles::AppendFloat(&bytes, vector[i]);
            }
        }
    }
    for (std::uint32_t index : i_mesh.indices)
    {
        ToolFiles::AppendU32(&bytes, index);
    }
    return bytes;
}

bool MeshBuild::BuildMeshFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error)
{
    Mesh mesh;
    return ReadDescription(i_sourcePath, &mesh, o_error)
           && ToolFiles::WriteFileAtomically(i_outputPath, Serialize(mesh), o_error);
}
