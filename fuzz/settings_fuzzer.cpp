// settings.ini: the user's resolution and full-screen choice, a Lua chunk.
// Each input is written as settings.ini in a private folder (the working
// folder of this process) and read through the accessors, as the game does.
#include "fuzz_support.h"

#include <engine/usersettings.h>
#include <port_testing.h>
#include <usersettings_inspection.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartHeadless();
    if (chdir(FuzzSupport::PrivateFolder().c_str()) != 0)
    {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* i_data, std::size_t i_size)
{
    if (!FuzzSupport::WriteInputFile("settings.ini", i_data, i_size))
    {
        return 0;
    }
    UserSettingsInspection::ForgetLoadedSettings();

    const bool loaded = UserSettings::LoadIfNeeded();
    const std::uint32_t width = UserSettings::GetWidth();
    const std::uint32_t height = UserSettings::GetHeight();
    const bool fullScreen = UserSettings::IsFullScreen();
    const std::size_t boxes = PortTest::GetShownMessageBoxes().size();

    // A zero size always stands for the full-HD default.
    if (width == 0 || height == 0)
    {
        std::abort();
    }
    // A read without errors shows nothing; a failed one shows at most one
    // message, however often the accessors ask again.
    if ((loaded && boxes != 0) || boxes > 1)
    {
        std::abort();
    }
    // The file is not read again: the values stay what the first read stored.
    if (UserSettings::GetWidth() != width || UserSettings::GetHeight() != height
        || UserSettings::IsFullScreen() != fullScreen || PortTest::GetShownMessageBoxes().size() != boxes)
    {
        std::abort();
    }
    FuzzSupport::ForgetMessageBoxes();
    return 0;
}
