# The Debian package: `cpack -G DEB` in a build folder configured with the
# prefix /usr and the launcher in games/ as Debian keeps games
# (scripts/package.sh does both, with Debian's hardening flags, and runs
# lintian on the result). It holds what `cmake --install` installs.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmaria)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velmaria developers")
set(CPACK_PACKAGE_CONTACT "The Velmaria developers <velmaria@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based role-playing game with a party of four")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Velmaria is a small single-player, turn-based role-playing game. You own a"
  "roster of companions, keep a party of four, and send them into one of five"
  "dungeons, each a fixed sequence of enemy waves, or into an endless corridor"
  "whose waves are drawn at random and grow harder every five wins. Cleared"
  "dungeons pay gold, gold recruits new companions, and the corridor remembers"
  "your best streak. The game speaks Japanese; it is played with the keyboard"
  "or a gamepad, and keeps its saved game in the player's data folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMARIA_HOMEPAGE})
# The libraries from what the program links; the font because every text of
# the game needs a Japanese face, found through fontconfig at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VELMARIA_FOLDER_MODE})

include(CPack)
