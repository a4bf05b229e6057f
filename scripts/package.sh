#!/usr/bin/env bash
# Builds the Debian package velmaria_<version>_<arch>.deb in a build folder
# of its own (prefix /usr, the launcher in /usr/games as Debian keeps games,
# Debian's hardening flags, no tests), then checks it with lintian. Install it with: sudo apt install ./velmaria_*.deb
# Usage: scripts/package.sh [build-dir]      (default: build-package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-package"}

# lintian checks the package; it is needed only here, not to build or test.
if ! command -v lintian > /dev/null; then
  echo "Installing: lintian"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends lintian
fi

# Debian's own compiler and linker flags (hardening included), as a Debian
# build would use them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
"$root/scripts/setup.sh" "$build" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DVELMARIA_TESTS=OFF -DVELMARIA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"

rm -f "$build"/velmaria_*.deb
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/velmaria_*.deb)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
lintian --fail-on error --display-info "$deb"
echo "lintian: no errors"
