# Installing the game on Linux (cmake --install) and its Debian package (CPack):
#   <prefix>/games/brax-zov1180                the launcher (packaging/linux/brax-zov1180), where
#                                              Debian keeps games, on every user's PATH
#   <prefix>/lib/brax-zov1180/game             the executable
#   <prefix>/share/brax-zov1180/data/          the data files, read-only
#   <prefix>/share/brax-zov1180/settings.ini   the commented settings each user starts from
#   <prefix>/share/applications/, share/icons/hicolor/, share/man/man6/, share/doc/brax-zov1180/
# The launcher finds the rest relative to itself, so any prefix works.
if(NOT TARGET game OR NOT TARGET icontool)
    return()
endif()

set(GAME_PACKAGE_VERSION 1.0.0)
set(PACKAGING_DIR ${GAME_ROOT_DIR}/packaging/linux)
set(PACKAGING_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${PACKAGING_OUTPUT_DIR})

# The icon's 32-bit images (the sizes of data/game.ico) as PNGs in the hicolor theme, drawn
# from the icon's design by icontool: the same pixels as in the .ico, byte for byte the same
# from every build.
set(THEME_DIR ${PACKAGING_OUTPUT_DIR}/icons/hicolor)
set(THEME_ICONS)
foreach(size 16 32 48)
    list(APPEND THEME_ICONS ${THEME_DIR}/${size}x${size}/apps/${GAME_PACKAGE_NAME}.png)
endforeach()
add_custom_command(OUTPUT ${THEME_ICONS}
    COMMAND icontool --theme ${GAME_ROOT_DIR}/assets/icon/game.lua ${THEME_DIR} ${GAME_PACKAGE_NAME}
    DEPENDS icontool ${GAME_ROOT_DIR}/assets/icon/game.lua
    COMMENT "Drawing the icon's theme images"
    VERBATIM)
# Debian keeps the changelog and manual page compressed; -n leaves the time stamp out.
set(PACKAGING_CHANGELOG ${PACKAGING_OUTPUT_DIR}/changelog.gz)
set(PACKAGING_MANUAL ${PACKAGING_OUTPUT_DIR}/${GAME_PACKAGE_NAME}.6.gz)
add_custom_command(OUTPUT ${PACKAGING_CHANGELOG} ${PACKAGING_MANUAL}
    COMMAND sh -c "gzip -9 -n -c \"$1\" >\"$2\"" gzip ${PACKAGING_DIR}/changelog ${PACKAGING_CHANGELOG}
    COMMAND sh -c "gzip -9 -n -c \"$1\" >\"$2\"" gzip ${PACKAGING_DIR}/${GAME_PACKAGE_NAME}.6 ${PACKAGING_MANUAL}
    DEPENDS ${PACKAGING_DIR}/changelog ${PACKAGING_DIR}/${GAME_PACKAGE_NAME}.6
    COMMENT "Compressing the changelog and the manual page"
    VERBATIM)
add_custom_target(install_files ALL DEPENDS ${THEME_ICONS} ${PACKAGING_CHANGELOG} ${PACKAGING_MANUAL})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS game RUNTIME DESTINATION lib/${GAME_PACKAGE_NAME})
install(PROGRAMS ${PACKAGING_DIR}/${GAME_PACKAGE_NAME} DESTINATION games)
install(DIRECTORY ${GAME_ROOT_DIR}/data/ DESTINATION share/${GAME_PACKAGE_NAME}/data)
install(FILES ${PACKAGING_DIR}/settings.ini DESTINATION share/${GAME_PACKAGE_NAME})
install(FILES ${PACKAGING_DIR}/${GAME_PACKAGE_NAME}.desktop DESTINATION share/applications)
install(DIRECTORY ${THEME_DIR} DESTINATION share/icons)
install(FILES ${PACKAGING_MANUAL} DESTINATION share/man/man6)
install(FILES ${PACKAGING_DIR}/copyright ${PACKAGING_CHANGELOG} DESTINATION share/doc/${GAME_PACKAGE_NAME})

# The Debian package: the same files under /usr; the dependencies come from the libraries the
# executable links (dpkg-shlibdeps). SDL opens libGL.so.1 itself at run time, so libgl1 is
# named here, and Mesa's drivers (loaded by libGL) are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${GAME_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${GAME_PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small real-time 3-D game of walking over tiles")
# The synopsis is the summary; CPack indents the extended description's lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brax's ZOV1180 Game: a player character walks over a floor of 21 tiles.
Once the tiles are switched active with the mouse, fast, slow and normal
tiles change the player's walking speed; reaching the tile at the far end
finishes the level.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brax's ZOV1180 Game developers <brax-zov1180@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
# SDL loads EGL and OpenGL ES at run time, for the drivers that offer only ES
# (BRAX_GL_CONTEXT, docs/port.md): no library the game links names them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl1, libgles2")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
