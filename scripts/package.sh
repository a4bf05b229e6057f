#!/usr/bin/env bash
# Builds the Debian packages from debian/ as Debian builds them: the source
# tree (what git tracks, uncommitted edits included) goes into a build folder
# as the upstream tarball velmaria_<version>.orig.tar.xz and an unpacked copy
# with debian/; dpkg-buildpackage makes the source package (.dsc) and the
# binary packages (velmaria, velmaria-data, velmaria-dbgsym); lintian
# --pedantic checks them all and fails on any error, warning or pedantic tag.
# DEB_BUILD_OPTIONS is passed on: nocheck skips the tests, noopt optimises
# nothing, parallel=N builds and tests with N jobs.
# Usage: scripts/package.sh [build-dir]      (default: build-package)
# Install the result with: sudo apt install ./build-package/velmaria*_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-package"}
mkdir -p "$out"
out=$(cd "$out" && pwd)

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
# The packaging tools, then the build dependencies debian/control names.
missing=()
for package in dpkg-dev debhelper lintian; do
  dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! (cd "$root" && dpkg-checkbuilddeps > /dev/null 2>&1); then
  echo "Installing the build dependencies of debian/control"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq "$root"
fi

source=$(cd "$root" && dpkg-parsechangelog -S Source)
version=$(cd "$root" && dpkg-parsechangelog -S Version)
upstream=${version%-*}
# The upstream tarball: sorted, owned by root, every time stamp the
# changelog's, so the same tree always gives the same bytes.
export SOURCE_DATE_EPOCH=$(cd "$root" && dpkg-parsechangelog -S Timestamp)
tree=$out/$source-$upstream
rm -rf "$tree" "$out/$source"_*
(cd "$root" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$root" && while IFS= read -r -d '' file; do
    [[ -e "$file" && $file != debian/* ]] && printf '%s\0' "$file"
  done) |
  tar -C "$root" --null -T - --sort=name --owner=0 --group=0 --numeric-owner --mode=go-w \
    --mtime="@$SOURCE_DATE_EPOCH" --transform="s,^,$source-$upstream/," -cf - |
  xz -9 -T1 > "$out/${source}_$upstream.orig.tar.xz"
tar -C "$out" -xf "$out/${source}_$upstream.orig.tar.xz"
cp -r "$root/debian" "$tree/"

# The source package first: its clean step would remove the binary build.
(cd "$tree" && dpkg-buildpackage -us -uc -S -d > "$out/source-build.log" 2>&1) ||
  { tail -n 40 "$out/source-build.log"; exit 1; }
(cd "$tree" && dpkg-buildpackage -us -uc -b > "$out/build.log" 2>&1) ||
  { tail -n 60 "$out/build.log"; exit 1; }

for deb in "$out"/*_"$version"_*.deb; do
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
  dpkg-deb --field "$deb" Architecture Multi-Arch Installed-Size Depends | sed 's/^/  /'
done
echo "lintian --pedantic -I:"
lintian --pedantic -I --fail-on error,warning,pedantic \
  "$out/${source}_${version}_source.changes" "$out/${source}_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
echo "lintian: no errors, warnings or pedantic tags"
