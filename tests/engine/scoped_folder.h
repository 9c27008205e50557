// A fresh temporary folder made the working directory for one test; the
// previous working directory comes back and the folder is removed afterwards.
#ifndef TESTS_ENGINE_SCOPED_FOLDER_H
#define TESTS_ENGINE_SCOPED_FOLDER_H

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class ScopedWorkingFolder
{
public:
    ScopedWorkingFolder() : m_previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            throw std::runtime_error("mkdtemp failed");
        }
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
    }
    ~ScopedWorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    // Writes a file in the folder, bytes as given.
    void WriteFile(const std::string& i_name, const std::string& i_contents) const
    {
        std::ofstream file(m_folder / i_name, std::ios::binary | std::ios::trunc);
        file << i_contents;
    }

    // Makes i_name (a file or folder of the previous working directory)
    // visible here through a symbolic link, when it exists there.
    void LinkFromPrevious(const std::string& i_name) const
    {
        std::error_code ignored;
        if (std::filesystem::exists(m_previous / i_name, ignored))
        {
            std::filesystem::create_symlink(m_previous / i_name, m_folder / i_name, ignored);
        }
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

#endif
