# Installation into any prefix with the GNU directories:
#
#   bin/velmaria                          the launcher (dist/launcher.sh.in)
#   libexec/velmaria/velmaria             the game itself
#   share/velmaria/file/ or file.dat      the game's data, read only
#   share/applications, share/metainfo,   the menu entry, the software centre's
#   share/icons/hicolor, share/man/man6   description, the icons, the manual
#   share/doc/velmaria                    the licence
#
# The game reads "file/" and writes "save.dat" in its working directory; the
# launcher runs it in the player's own folder, so nothing is written into the
# prefix. It finds the program and the data relative to its own place, so
# `cmake --install --prefix` may choose any prefix, and an installation may
# be moved. The game's and the data's folders may be chosen too
# (VELMARIA_INSTALL_PROGRAM_DIR, VELMARIA_INSTALL_DATA_DIR, relative to the
# prefix): the Debian package keeps the data in share/games/velmaria.

include(GNUInstallDirs)

# The project's home: the metadata's links and the screenshots' addresses.
set(VELMARIA_HOMEPAGE "https://github.com/velmaria/velmaria")
set(VELMARIA_SCREENSHOT_URL "${VELMARIA_HOMEPAGE}/raw/main/docs/screenshots")
# The desktop's name for the game: menu entry, metadata and icon belong to it.
set(VELMARIA_APP_ID "io.github.velmaria.velmaria")

include(${CMAKE_CURRENT_LIST_DIR}/DesktopIcons.cmake)

set(VELMARIA_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/velmaria CACHE STRING
  "Folder of the game program, below the prefix")
set(VELMARIA_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmaria CACHE STRING
  "Folder of the game data (file/ or file.dat), below the prefix")
set(VELMARIA_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmaria)
set(VELMARIA_DIST_DIR ${CMAKE_BINARY_DIR}/dist)

# The way from the launcher's folder to another installed folder. Relative
# folders (the usual case) give a way that holds under every prefix.
function(velmaria_path_from_bindir result folder)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${folder}")
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
    set(from ${CMAKE_INSTALL_FULL_BINDIR})
  else()
    set(folder "/prefix/${folder}")
    set(from "/prefix/${CMAKE_INSTALL_BINDIR}")
  endif()
  file(RELATIVE_PATH way "${from}" "${folder}")
  if(way STREQUAL "")
    set(way ".")
  endif()
  set(${result} "${way}" PARENT_SCOPE)
endfunction()
velmaria_path_from_bindir(VELMARIA_LAUNCHER_TO_DATA "${VELMARIA_INSTALL_DATA_DIR}")
velmaria_path_from_bindir(VELMARIA_LAUNCHER_TO_PROGRAM "${VELMARIA_INSTALL_PROGRAM_DIR}")
set(VELMARIA_LAUNCHER_TO_PROGRAM "${VELMARIA_LAUNCHER_TO_PROGRAM}/velmaria")

configure_file(${PROJECT_SOURCE_DIR}/dist/launcher.sh.in ${VELMARIA_DIST_DIR}/velmaria @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/${VELMARIA_APP_ID}.metainfo.xml.in
  ${VELMARIA_DIST_DIR}/${VELMARIA_APP_ID}.metainfo.xml @ONLY)

# The manual compressed, without a time stamp, so it is the same on every
# build.
add_custom_command(
  OUTPUT ${VELMARIA_DIST_DIR}/velmaria.6.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/velmaria.6 > ${VELMARIA_DIST_DIR}/velmaria.6.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/velmaria.6
  COMMENT "Compressing dist/velmaria.6")
add_custom_target(velmaria_dist_files ALL DEPENDS ${VELMARIA_DIST_DIR}/velmaria.6.gz)

set(VELMARIA_FILE_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(VELMARIA_FOLDER_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VELMARIA_FOLDER_MODE})

install(TARGETS velmaria RUNTIME DESTINATION ${VELMARIA_INSTALL_PROGRAM_DIR})
install(PROGRAMS ${VELMARIA_DIST_DIR}/velmaria DESTINATION ${CMAKE_INSTALL_BINDIR})

# Whichever form of the data the build made: one archive, or the loose folder.
if(VELMARIA_DATA_ARCHIVE)
  install(FILES ${CMAKE_BINARY_DIR}/game/file.dat DESTINATION ${VELMARIA_INSTALL_DATA_DIR})
else()
  install(DIRECTORY ${CMAKE_BINARY_DIR}/game/file DESTINATION ${VELMARIA_INSTALL_DATA_DIR}
    FILE_PERMISSIONS ${VELMARIA_FILE_MODE} DIRECTORY_PERMISSIONS ${VELMARIA_FOLDER_MODE})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/dist/${VELMARIA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMARIA_DIST_DIR}/${VELMARIA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VELMARIA_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  FILE_PERMISSIONS ${VELMARIA_FILE_MODE} DIRECTORY_PERMISSIONS ${VELMARIA_FOLDER_MODE})
install(FILES ${VELMARIA_DIST_DIR}/velmaria.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VELMARIA_INSTALL_DOC_DIR})
