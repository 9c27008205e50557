# The web build (emscripten): SDL2, Lua 5.2 and MojoShader come prebuilt from
# GAME_WEB_DEPS (scripts/build-web.sh builds them from Debian's source
# packages) under the names the native build gets from pkg-config, so the
# rest of the tree builds as it is.
set(GAME_WEB_DEPS "" CACHE PATH "Prefix of SDL2, Lua 5.2 and MojoShader built with emcc")
set(GAME_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Folder of the page, its script, its .wasm and the data")
if(NOT EXISTS ${GAME_WEB_DEPS}/lib/libSDL2.a)
    message(FATAL_ERROR "The web build needs GAME_WEB_DEPS with SDL2, Lua and MojoShader (scripts/build-web.sh)")
endif()

function(game_web_library name library include)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${include}"
        INTERFACE_LINK_LIBRARIES "${GAME_WEB_DEPS}/lib/${library}")
endfunction()

game_web_library(PkgConfig::SDL2 libSDL2.a "${GAME_WEB_DEPS}/include;${GAME_WEB_DEPS}/include/SDL2")
game_web_library(PkgConfig::LUA52 liblua5.2.a "${GAME_WEB_DEPS}/include/lua5.2")
game_web_library(PkgConfig::MOJOSHADER libmojoshader.a "${GAME_WEB_DEPS}/include")
