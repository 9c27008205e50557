#include "usersettings.h"

#include <windows.h>

#include "luasandbox.h"

#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <limits>
#include <sstream>
#include <string>

namespace
{
const std::uint32_t kDefaultWidth = 640;
const std::uint32_t kDefaultHeight = 480;
const char* const kSettingsFileName = "settings.ini";

std::uint32_t resolutionWidth = kDefaultWidth;
std::uint32_t resolutionHeight = kDefaultHeight;
bool fullScreenEnabled = false;
bool settingsLoaded = false;
// A failed attempt is not repeated: the camera reads the settings on every
// draw, and each attempt could show its message box again.
bool loadAttempted = false;

void ShowError(const std::string& i_message)
{
    MessageBoxA(NULL, i_message.c_str(), "No User Settings", MB_ICONERROR);
}

// The Lua error value on the stack top as text (empty when it is none), popped.
std::string TakeErrorText(lua_State* luaState)
{
    const char* const luaMessage = lua_tostring(luaState, -1);
    const std::string errorText = luaMessage != nullptr ? luaMessage : "";
    lua_pop(luaState, 1);
    return errorText;
}

// Runs settings.ini in the sandbox with the environment table on top of the
// stack as its globals. o_fileExists tells whether there was a chunk to run.
bool LoadFile(lua_State* luaState, bool* o_fileExists)
{
    int status = LUA_OK;
    const LuaSandbox::Failure failure = LuaSandbox::RunFile(
        luaState, kSettingsFileName, lua_gettop(luaState), 0, "the settings take too long to run", &status);
    *o_fileExists = failure != LuaSandbox::Failure::Load;
    if (failure == LuaSandbox::Failure::None)
    {
        return true;
    }
    std::ostringstream message;
    if (failure == LuaSandbox::Failure::Load)
    {
        const std::string errorText = TakeErrorText(luaState);
        switch (status)
        {
        case LUA_ERRFILE:
            if (GetFileAttributesA(kSettingsFileName) == INVALID_FILE_ATTRIBUTES)
            {
                // No settings file is no error: the defaults stay.
                return true;
            }
            message << "User settings file " << kSettingsFileName
                    << " exists but couldn't be opened or read: " << errorText;
            break;
        case LUA_ERRSYNTAX:
            message << "Syntax error in " << kSettingsFileName << ": " << errorText;
            break;
        default:
            message << "Error loading user settings file: " << errorText;
            break;
        }
    }
    else if (failure == LuaSandbox::Failure::Environment)
    {
        message << "Internal error setting the Lua environment for " << kSettingsFileName
                << "... This should never happen";
    }
    else if (status == LUA_ERRRUN)
    {
        message << "Error in " << kSettingsFileName << ": " << TakeErrorText(luaState);
    }
    else
    {
        message << "Error processing user settings file: " << TakeErrorText(luaState);
    }
    ShowError(message.str());
    return false;
}

// Reads a size from the value on top of the stack. False when it is not a
// number, or a number with no integer value (NaN, infinite, beyond 64 bits),
// which Lua's own conversion leaves undefined.
bool ReadSize(lua_State* luaState, std::uint32_t* o_size)
{
    if (!lua_isnumber(luaState, -1))
    {
        return false;
    }
    const lua_Number number = lua_tonumber(luaState, -1);
    const lua_Number integerLimit = std::ldexp(1.0, std::numeric_limits<lua_Integer>::digits);
    if (!(number > -integerLimit && number < integerLimit))
    {
        return false;
    }
    // Held as unsigned: a negative size wraps around, as the game always did.
    *o_size = static_cast<std::uint32_t>(lua_tointeger(luaState, -1));
    return true;
}

// Reads the values from the environment table on top of the stack. Every key
// is examined; a missing or wrongly typed one keeps its current value.
bool ReadValues(lua_State* luaState)
{
    bool noErrors = true;

    lua_pushstring(luaState, "width");
    lua_gettable(luaState, -2);
    if (ReadSize(luaState, &resolutionWidth))
    {
        if (resolutionWidth == 0)
        {
            resolutionWidth = 1920;
        }
    }
    else
    {
        noErrors = false;
    }
    lua_pop(luaState, 1);

    lua_pushstring(luaState, "height");
    lua_gettable(luaState, -2);
    if (ReadSize(luaState, &resolutionHeight))
    {
        if (resolutionHeight == 0)
        {
            resolutionHeight = 1080;
        }
    }
    else
    {
        noErrors = false;
    }
    lua_pop(luaState, 1);

    lua_pushstring(luaState, "fullscreen");
    lua_gettable(luaState, -2);
    if (lua_type(luaState, -1) == LUA_TBOOLEAN)
    {
        fullScreenEnabled = lua_toboolean(luaState, -1) != 0;
    }
    else
    {
        noErrors = false;
    }
    lua_pop(luaState, 1);

    return noErrors;
}
}

bool UserSettings::LoadIfNeeded()
{
    if (settingsLoaded)
    {
        return true;
    }
    if (loadAttempted)
    {
        return false;
    }
    loadAttempted = true;

    bool errorNoted = false;
    lua_State* luaState = luaL_newstate();
    if (luaState == nullptr)
    {
        ShowError("Failed to create a new Lua state");
        errorNoted = true;
    }
    else
    {
        lua_newtable(luaState);

        bool fileExists = false;
        const bool fileRan = LoadFile(luaState, &fileExists);
        if (!fileRan)
        {
            errorNoted = true;
        }
        else if (fileExists && !ReadValues(luaState))
        {
            errorNoted = true;
        }
        lua_pop(luaState, 1);

        const int itemsLeft = lua_gettop(luaState);
        if (itemsLeft != 0)
        {
            std::ostringstream message;
            message << "There are still " << itemsLeft << " items in the Lua stack when the Lua state is being closed";
            ShowError(message.str());
            errorNoted = true;
        }
        lua_close(luaState);
    }

    settingsLoaded = !errorNoted;
    return settingsLoaded;
}

std::uint32_t UserSettings::GetWidth()
{
    LoadIfNeeded();
    return resolutionWidth;
}

std::uint32_t UserSettings::GetHeight()
{
    LoadIfNeeded();
    return resolutionHeight;
}

bool UserSettings::IsFullScreen()
{
    LoadIfNeeded();
    return fullScreenEnabled;
}
