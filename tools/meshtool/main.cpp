// meshtool <description.lua> <output.mesh.bin>
#include "mesh_builder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: meshtool <mesh description .lua> <output .mesh.bin>\n");
        return 2;
    }
    std::string error;
    if (!MeshBuild::BuildMeshFile(argv[1], argv[2], &error))
    {
        std::fprintf(stderr, "meshtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
