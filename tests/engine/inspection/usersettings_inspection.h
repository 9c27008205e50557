// Lets a test or fuzz target read settings.ini again in the same process,
// which the game never does (code/game/engine/usersettings.cpp reads it once).
#ifndef TESTS_INSPECTION_USERSETTINGS_INSPECTION_H
#define TESTS_INSPECTION_USERSETTINGS_INSPECTION_H

namespace UserSettingsInspection
{
// Forgets every loaded value and load attempt: the next accessor reads
// settings.ini again.
void ForgetLoadedSettings();
}

#endif
