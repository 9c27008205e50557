// Every generated file in data/ is exactly what the tools make from its
// source in assets/ (scripts/check-data.sh checks the same with the tools'
// executables).
#include "ctab_reader.h"
#include "icon_builder.h"
#include "mesh_builder.h"
#include "music_builder.h"
#include "shader_builder.h"
#include "texture_builder.h"
#include "tool_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace
{
using Builder = std::function<bool(const std::string&, std::vector<std::uint8_t>*, std::string*)>;

bool BuildShaderBytes(const std::string& i_source, std::vector<std::uint8_t>* o_bytes, std::string* o_error)
{
    std::string text;
    return ToolFiles::ReadFile(i_source, &text, o_error)
           && ShaderBuild::BuildShaderFromSource(i_source, text, o_bytes, o_error);
}

bool BuildMeshBytes(const std::string& i_source, std::vector<std::uint8_t>* o_bytes, std::string* o_error)
{
    MeshBuild::Mesh mesh;
    if (!MeshBuild::ReadDescription(i_source, &mesh, o_error))
    {
        return false;
    }
    *o_bytes = MeshBuild::Serialize(mesh);
    return true;
}

bool BuildIconBytes(const std::string& i_source, std::vector<std::uint8_t>* o_bytes, std::string* o_error)
{
    Icon::Design design;
    if (!Icon::ReadDesign(i_source, &design, o_error))
    {
        return false;
    }
    *o_bytes = IconBuild::EncodeIcon(design, IconBuild::GameIconFormats());
    return true;
}

struct SourceKind
{
    const char* folder;
    const char* sourceExtension;
    const char* outputExtension;
    Builder build;
};
}

TEST(DataFiles, MatchWhatTheToolsMakeFromTheirSources)
{
    const SourceKind kinds[] = {
        {"assets/shaders", ".asm", ".shd", BuildShaderBytes},
        {"assets/meshes", ".lua", ".mesh.bin", BuildMeshBytes},
        {"assets/textures", ".lua", ".dds", TextureBuild::BuildTexture},
        {"assets/music", ".lua", ".wav", MusicBuild::BuildMusic},
        {"assets/icon", ".lua", ".ico", BuildIconBytes},
    };
    std::set<std::string> made;
    for (const SourceKind& kind : kinds)
    {
        for (const auto& entry : std::filesystem::directory_iterator(kind.folder))
        {
            if (entry.path().extension() != kind.sourceExtension)
            {
                continue;
            }
            const std::string source = entry.path().generic_string();
            const std::string output = "data/" + entry.path().stem().string() + kind.outputExtension;
            SCOPED_TRACE(source + " -> " + output);
            std::vector<std::uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(kind.build(source, &bytes, &error)) << error;
            EXPECT_TRUE(bytes == ReadBinaryFile(output)) << output << " differs: run scripts/rebuild-data.sh";
            made.insert(output);
        }
    }
    EXPECT_FALSE(made.empty()) << "no source found in assets/";
    // The rest of data/ is written by hand: the materials, and nothing else.
    for (const auto& entry : std::filesystem::directory_iterator("data"))
    {
        const std::string path = entry.path().generic_string();
        if (made.count(path) == 0 && entry.path().extension() != ".material")
        {
            ADD_FAILURE() << path << " is made by no tool from assets/ and is no material: give it a source in "
                          << "assets/ (see assets/README.md) or remove it";
        }
    }
}
