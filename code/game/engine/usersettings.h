// The user's resolution and full-screen choice, read lazily from the optional
// Lua file "settings.ini" in the working directory, with built-in defaults
// (640 x 480, windowed).
#ifndef ENGINE_USERSETTINGS_H
#define ENGINE_USERSETTINGS_H

#include <cstdint>

namespace UserSettings
{
std::uint32_t GetWidth();
std::uint32_t GetHeight();
bool IsFullScreen();

// Reads settings.ini on the first call. A failed read is attempted once per
// process: what it managed to store stays in effect and its message is shown
// once. Returns true when the settings were read without any error.
bool LoadIfNeeded();
}

#endif
