// shadertool <source.asm> <output.shd>
#include "shader_builder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: shadertool <shader source> <output .shd>\n");
        return 2;
    }
    std::string error;
    if (!ShaderBuild::BuildShaderFile(argv[1], argv[2], &error))
    {
        std::fprintf(stderr, "shadertool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
