// musictool <score.lua> <output.wav>
#include "music_builder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: musictool <score .lua> <output .wav>\n");
        return 2;
    }
    std::string error;
    if (!MusicBuild::BuildMusicFile(argv[1], argv[2], &error))
    {
        std::fprintf(stderr, "musictool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
