// icontool <design.lua> <output.ico>
// icontool --theme <design.lua> <theme folder> <name>
#include "icon_builder.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    std::string error;
    bool isBuilt = false;
    if (argc == 3)
    {
        isBuilt = IconBuild::BuildIconFile(argv[1], argv[2], &error);
    }
    else if (argc == 5 && std::strcmp(argv[1], "--theme") == 0)
    {
        isBuilt = IconBuild::BuildThemeIcons(argv[2], argv[3], argv[4], &error);
    }
    else
    {
        std::fprintf(stderr, "usage: icontool <icon design .lua> <output .ico>\n"
                             "       icontool --theme <icon design .lua> <theme folder> <name>\n");
        return 2;
    }
    if (!isBuilt)
    {
        std::fprintf(stderr, "icontool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
