// A temporary working folder for the level: its own settings.ini (the
// back-buffer size) and a link to the data/ folder the game reads.
#ifndef SOAK_LEVEL_FOLDER_H
#define SOAK_LEVEL_FOLDER_H

#include <string>

namespace Soak
{
class LevelFolder
{
public:
    LevelFolder() = default;
    LevelFolder(const LevelFolder&) = delete;
    LevelFolder& operator=(const LevelFolder&) = delete;
    // Goes back to the previous working folder and removes this one.
    ~LevelFolder();

    // Makes the folder and makes it the working folder.
    bool Enter(unsigned i_width, unsigned i_height, const std::string& i_dataFolder);

private:
    std::string m_previousFolder;
    std::string m_folder;
};
}

#endif
