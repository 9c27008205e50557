// The settings module's source with the tests' reset. Linked in place of
// engine/usersettings.cpp (see code/game/CMakeLists.txt).
#include "engine/usersettings.cpp"

#include "usersettings_inspection.h"

void UserSettingsInspection::ForgetLoadedSettings()
{
    resolutionWidth = kDefaultWidth;
    resolutionHeight = kDefaultHeight;
    fullScreenEnabled = false;
    settingsLoaded = false;
    loadAttempted = false;
}
