#include "level_folder.h"

#include <cstdio>
#include <fstream>
#include <stdlib.h>
#include <unistd.h>

Soak::LevelFolder::~LevelFolder()
{
    if (m_folder.empty())
    {
        return;
    }
    if (!m_previousFolder.empty() && chdir(m_previousFolder.c_str()) != 0)
    {
        std::fprintf(stderr, "soak: cannot go back to %s\n", m_previousFolder.c_str());
    }
    std::remove((m_folder + "/data").c_str());
    std::remove((m_folder + "/settings.ini").c_str());
    rmdir(m_folder.c_str());
}

bool Soak::LevelFolder::Enter(unsigned i_width, unsigned i_height, const std::string& i_dataFolder)
{
    char current[4096];
    if (getcwd(current, sizeof(current)) == nullptr)
    {
        return false;
    }
    m_previousFolder = current;
    char folderTemplate[] = "/tmp/levelsoakXXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
    {
        return false;
    }
    m_folder = folderTemplate;
    {
        std::ofstream settings(m_folder + "/settings.ini");
        settings << "width = " << i_width << "\nheight = " << i_height << "\nfullscreen = false\n";
        if (!settings)
        {
            return false;
        }
    }
    if (symlink(i_dataFolder.c_str(), (m_folder + "/data").c_str()) != 0)
    {
        return false;
    }
    return chdir(m_folder.c_str()) == 0;
}
