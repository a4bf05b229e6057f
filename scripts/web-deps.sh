#!/usr/bin/env bash
# Builds the libraries the web kit links for WebAssembly from Debian's own
# source packages with Debian's Emscripten: Emscripten's "ports" would fetch
# sources from the internet while building, and only Debian's archive is used.
# Each library is built once per build folder (a stamp file marks it done).
# Usage: scripts/web-deps.sh [build-web-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-web"}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps
prefix=$deps/prefix
sources=$deps/sources
mkdir -p "$prefix" "$sources"

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

# --- Packages -----------------------------------------------------------------
missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done < "$root/scripts/web-packages.txt"
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- Source packages: a deb-src entry beside every deb entry -------------------
have_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}
if ! have_deb_src; then
  echo "Adding deb-src entries for the archive the machine installs from"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$file" ]] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" |
      $sudo tee "/etc/apt/sources.list.d/velmaria-src-$(basename "$file")" >/dev/null
  done
  if [[ -s /etc/apt/sources.list ]]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/velmaria-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi

# --- Emscripten beside this machine's Node ---------------------------------------
# Debian's Emscripten 3.1.6 finds its JavaScript tools through NODE_PATH, and a
# newer Node than Debian's needs fetch() off to load .wasm files from disk.
export NODE_PATH=/usr/share/nodejs
emulator="/usr/bin/node;--no-experimental-fetch"

fetch() {  # package -> prints the unpacked source folder
  local package=$1
  local folder
  folder=$(find "$sources" -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
  if [[ -z "$folder" ]]; then
    if ! (cd "$sources" && apt-get source -qq "$package" >"$deps/$package-source.log" 2>&1); then
      # The archive lacks a few upstream signature files (mpg123's .asc):
      # apt has checked every file it did fetch against the archive's signed
      # index, so the package is unpacked without the upstream signature.
      local dsc
      dsc=$(find "$sources" -maxdepth 1 -name "${package}_*.dsc" | head -n 1)
      [[ -n "$dsc" ]] || { cat "$deps/$package-source.log" >&2; exit 1; }
      (cd "$sources" && dpkg-source -x --no-check "$dsc" >>"$deps/$package-source.log" 2>&1)
    fi
    folder=$(find "$sources" -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
  fi
  [[ -n "$folder" ]] || { echo "No source for $package" >&2; exit 1; }
  echo "$folder"
}

emcc_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')

# The results of a library's configure checks are kept in
# cmake/web-deps/PACKAGE.cmake for one version of its source and of
# Emscripten: every check compiles and links a small program with emcc,
# about two seconds each, and SDL2 alone makes some 160 of them. A
# configure with that version pair starts from the kept results; any other
# runs every check (VELMARIA_WEB_RECORD_CHECKS=1 then writes the file anew).
checks_header() {  # source folder -> the first line of its results file
  echo "# Configure results of $(basename "$1") with Emscripten $emcc_version"
}
seed_options() {  # package, source folder -> the cmake option that seeds, if any
  local file=$root/cmake/web-deps/$1.cmake
  if [[ -e "$file" ]] && [[ "$(head -n 1 "$file")" == "$(checks_header "$2")" ]]; then
    echo "-C$file"
  fi
}
record_checks() {  # package, source folder, build folder
  local file=$root/cmake/web-deps/$1.cmake
  mkdir -p "$(dirname "$file")"
  {
    checks_header "$2"
    echo "# Made by scripts/web-deps.sh with VELMARIA_WEB_RECORD_CHECKS=1 from the configure's cache."
    # Check results are the cache's INTERNAL entries the configure made
    # itself (not CMake's own, nor pkg-config's look-ups on the build machine).
    grep -E '^[A-Za-z][A-Za-z0-9_]*:INTERNAL=' "$3/CMakeCache.txt" |
      grep -vE '^(CMAKE_|FIND_PACKAGE_|PC_|PKG_|__)' | LC_ALL=C sort |
      sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
  } >"$file"
  echo "Wrote $file"
}

# package, subfolder of its source with the CMakeLists.txt ("." for the top),
# then CMake options.
build_cmake() {
  local package=$1 subfolder=$2
  shift 2
  local stamp=$deps/$package.done
  [[ -e "$stamp" ]] && return 0
  local source
  source=$(fetch "$package")
  local started=$SECONDS
  local seed
  seed=$(seed_options "$package" "$source")
  echo "Building $package for the web${seed:+ (configure results kept from an earlier run)}"
  rm -rf "$deps/build-$package"
  # Every check is a small program Emscripten compiles and Node runs: the
  # emulator must be given without emcmake's default flag that Node 20
  # rejects, or each size check quietly fails.
  emcmake cmake ${seed:+"$seed"} -S "$source/$subfolder" -B "$deps/build-$package" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" >"$deps/$package.log" 2>&1 ||
    { tail -n 40 "$deps/$package.log"; exit 1; }
  local configured=$SECONDS
  [[ -n "${VELMARIA_WEB_RECORD_CHECKS:-}" && -z "$seed" ]] && record_checks "$package" "$source" "$deps/build-$package"
  { cmake --build "$deps/build-$package" && cmake --install "$deps/build-$package"; } >>"$deps/$package.log" 2>&1 ||
    { tail -n 40 "$deps/$package.log"; exit 1; }
  touch "$stamp"
  echo "Built $package in $((SECONDS - started)) s (configure $((configured - started)) s)"
}

# SDL2's configuration is the long one (two seconds a check): a second run of
# this script may build other libraries meanwhile, by naming them in
# VELMARIA_WEB_DEPS (the default is all of them, in order).
wanted=" ${VELMARIA_WEB_DEPS:-libsdl2 libogg libvorbis mpg123 freetype libsdl2-ttf libsdl2-image} "
want() { [[ "$wanted" == *" $1 "* ]]; }

want libsdl2 && build_cmake libsdl2 . -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
want libogg && build_cmake libogg . -DINSTALL_DOCS=OFF
want libvorbis && build_cmake libvorbis .
# MP3 for the interface sounds the game ships. WAV needs no library: SDL
# reads it (the desktop's libsndfile is left out of the page).
# mpg123's CMake files use check_type_size without including its module.
echo "include(CheckTypeSize)" > "$deps/check-type-size.cmake"
want mpg123 && build_cmake mpg123 ports/cmake -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF \
  -DCMAKE_PROJECT_INCLUDE="$deps/check-type-size.cmake"
want freetype && build_cmake freetype . -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
want libsdl2-ttf && build_cmake libsdl2-ttf . -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# PNG and JPEG through the stb_image copy inside SDL2_image, and saving PNG
# through its miniz copy: no libpng, zlib or libjpeg to cross-build.
want libsdl2-image && build_cmake libsdl2-image . -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON
exit 0
