// texturetool <parameters.lua> <output.dds>
#include "texture_builder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: texturetool <texture parameters .lua> <output .dds>\n");
        return 2;
    }
    std::string error;
    if (!TextureBuild::BuildTextureFile(argv[1], argv[2], &error))
    {
        std::fprintf(stderr, "texturetool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
