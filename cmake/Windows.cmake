# Windows build: the engine and the game against the Windows SDK (or MinGW-w64)
# with Direct3D 9, our own D3DX 9 (code/d3dx9, linked in) and the Windows
# multimedia library.
#
# Lua 5.2 is found on the developer's machine: pass -DLUA_INCLUDE_DIR=... and
# -DLUA_LIBRARIES=... (or let CMake's FindLua find it).
find_package(Lua 5.2)
if(NOT LUA_INCLUDE_DIR OR NOT LUA_LIBRARIES)
    message(FATAL_ERROR "Lua 5.2 was not found: set LUA_INCLUDE_DIR and LUA_LIBRARIES")
endif()
include_directories(${LUA_INCLUDE_DIR})

# The icon groups 107 and 108 of the executable.
enable_language(RC)
set(GAME_RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/code/windows/game.rc)
set_source_files_properties(${GAME_RESOURCE_SCRIPT} PROPERTIES
    OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/data/game.ico)
if(MSVC)
    string(APPEND CMAKE_RC_FLAGS " /I${CMAKE_SOURCE_DIR}/data")
    add_compile_definitions(_CRT_SECURE_NO_WARNINGS)
else()
    string(APPEND CMAKE_RC_FLAGS " -I${CMAKE_SOURCE_DIR}/data")
endif()

# The C and C++ runtimes are linked in, so game.exe needs no DLL beside it: it imports only
# Windows' own DLLs, Direct3D 9 and winmm (and D3DX 9 with GAME_MICROSOFT_D3DX). (Lua must be
# built with the same runtime.)
if(MSVC)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
    add_link_options(-static -static-libgcc -static-libstdc++)
endif()
