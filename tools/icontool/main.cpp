// icontool <design.lua> <output.ico>
#include "icon_builder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: icontool <icon design .lua> <output .ico>\n");
        return 2;
    }
    std::string error;
    if (!IconBuild::BuildIconFile(argv[1], argv[2], &error))
    {
        std::fprintf(stderr, "icontool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
