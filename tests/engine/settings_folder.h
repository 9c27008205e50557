// Runs a test in a fresh temporary working directory, optionally with a
// settings.ini of its own, so that the user settings are read from there and
// not from whatever the repository root holds. The previous directory is
// restored afterwards; the settings read are the process's, which runs this
// one test.
#ifndef TESTS_ENGINE_SETTINGS_FOLDER_H
#define TESTS_ENGINE_SETTINGS_FOLDER_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

class SettingsFolder
{
public:
    explicit SettingsFolder(const std::string& i_settings)
    {
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer)) != nullptr)
        {
            m_previousFolder = buffer;
        }
        char folderTemplate[] = "/tmp/settingsXXXXXX";
        if (mkdtemp(folderTemplate) != nullptr)
        {
            m_folder = folderTemplate;
        }
        EXPECT_FALSE(m_folder.empty());
        EXPECT_EQ(chdir(m_folder.c_str()), 0);
        if (!i_settings.empty())
        {
            std::ofstream(settingsPath()) << i_settings << "\n";
        }
    }
    ~SettingsFolder()
    {
        std::remove(settingsPath().c_str());
        if (chdir(m_previousFolder.c_str()) != 0)
        {
            ADD_FAILURE() << "could not go back to " << m_previousFolder;
        }
        rmdir(m_folder.c_str());
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    // The folder the test started in (the repository root under CTest).
    const std::string& GetPreviousFolder() const { return m_previousFolder; }

private:
    std::string settingsPath() const { return m_folder + "/settings.ini"; }

    std::string m_previousFolder;
    std::string m_folder;
};

#endif
