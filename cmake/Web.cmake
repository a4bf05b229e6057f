# The game as a web page: the same game code and kit, compiled by Emscripten
# against the libraries scripts/web-deps.sh built from Debian's sources, with
# the game's data (made by a desktop build: its content tools run on the
# build machine) and a font as the page's preloaded data package.
#
#   emcmake cmake -S . -B build-web -DVELMARIA_WEB_PREFIX=build-web/deps/prefix \
#     -DVELMARIA_WEB_GAME_DATA=build/game/file
#
# scripts/web.sh does all of it. The page is build-web/page/index.html.

set(VELMARIA_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH
  "Where scripts/web-deps.sh installed the libraries built for the web")
set(VELMARIA_WEB_GAME_DATA "${CMAKE_SOURCE_DIR}/build/game/file" CACHE PATH
  "The game's data folder (game/file) that a desktop build made")
if(NOT EXISTS "${VELMARIA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No libraries for the web in ${VELMARIA_WEB_PREFIX}: run scripts/web-deps.sh first.")
endif()
if(NOT EXISTS "${VELMARIA_WEB_GAME_DATA}/charaData.csv")
  message(FATAL_ERROR "No game data in ${VELMARIA_WEB_GAME_DATA}: build the desktop targets "
    "velmaria_game_data and velmaria_game_content first.")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(VELMARIA_PYFTSUBSET pyftsubset REQUIRED)

# The page's font is the face the desktop draws with by default (fontconfig's
# Japanese monospace), cut down to the characters the game writes.
execute_process(COMMAND fc-match -f "%{file}\n%{index}" "monospace:lang=ja"
  OUTPUT_VARIABLE font_match RESULT_VARIABLE font_result ERROR_QUIET)
set(default_font /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
set(default_font_index 5)
if(font_result EQUAL 0 AND font_match MATCHES "^([^\n]+)\n([0-9]+)$")
  set(default_font "${CMAKE_MATCH_1}")
  set(default_font_index "${CMAKE_MATCH_2}")
endif()
set(VELMARIA_WEB_FONT "${default_font}" CACHE FILEPATH "The font file the page's font is cut from")
set(VELMARIA_WEB_FONT_INDEX "${default_font_index}" CACHE STRING "The face within VELMARIA_WEB_FONT")

set(web_tools ${CMAKE_SOURCE_DIR}/tools/web)
set(web_generated ${CMAKE_BINARY_DIR}/generated)

# --- The game's sources with their texts in CP932 -------------------------------
# Emscripten's compiler writes literals as UTF-8 only; each game source is
# copied with its text literals escaped into CP932 bytes, and the copies are
# compiled (their folder comes first on the include path, so the game's own
# headers come from it too).
set(game_folders app data message battle scenes audio)
set(game_files)
foreach(folder ${game_folders})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(APPEND game_files ${found})
endforeach()
set(cp932_sources ${web_generated}/cp932-sources)
set(game_copies)
foreach(file ${game_files})
  set(copy ${cp932_sources}/${file})
  add_custom_command(
    OUTPUT ${copy}
    COMMAND Python3::Interpreter ${web_tools}/cp932_literals.py ${CMAKE_SOURCE_DIR}/${file} ${copy} ${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/${file} ${web_tools}/cp932_literals.py ${web_tools}/cp932_codec.py
    COMMENT "Texts of ${file} in CP932"
    VERBATIM)
  list(APPEND game_copies ${copy})
endforeach()

# --- The kit for the browser ------------------------------------------------------
# The kit's sources, with the desktop-only pieces swapped for the ones under
# platform/web/: CP932 from generated tables instead of iconv, the page's
# font instead of fontconfig, no data archives (libzip, OpenSSL), frames paced by
# yielding to the page, no decode thread, no instance lock (each tab is a
# copy of its own), saves written to the page's storage, frames put on the
# canvas by the kit rather than by SDL.
file(GLOB_RECURSE kit_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
list(FILTER kit_sources EXCLUDE REGEX
  "/(archive_[a-z_]+|winzip_aes|cp932|font_lookup|frame_pacing|instance_lock|audio_decode_thread|window_present)\\.cpp$")
add_custom_command(
  OUTPUT ${web_generated}/cp932_table.cpp
  COMMAND Python3::Interpreter ${web_tools}/cp932_table.py ${web_generated}/cp932_table.cpp
  DEPENDS ${web_tools}/cp932_table.py ${web_tools}/cp932_codec.py
  COMMENT "CP932 tables from the C library's converter"
  VERBATIM)

# --- The page's data package --------------------------------------------------------
file(GLOB_RECURSE data_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/data/*.csv)
set(page_font ${web_generated}/kit/font.otf)
add_custom_command(
  OUTPUT ${page_font}
  COMMAND Python3::Interpreter ${web_tools}/font_subset.py ${VELMARIA_WEB_FONT} ${VELMARIA_WEB_FONT_INDEX}
    ${page_font} ${game_files} ${data_tables}
  DEPENDS ${web_tools}/font_subset.py ${data_tables} ${game_files}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Cutting the page's font down to the game's characters"
  VERBATIM)
file(GLOB_RECURSE game_data CONFIGURE_DEPENDS ${VELMARIA_WEB_GAME_DATA}/*)

set(page ${CMAKE_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${page})
add_executable(velmaria ${game_copies} ${kit_sources} ${web_generated}/cp932_table.cpp ${page_font})
set_target_properties(velmaria PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${page})
# Emscripten puts its own SDL 1 headers on the path: SDL2's come first.
target_include_directories(velmaria BEFORE PRIVATE ${VELMARIA_WEB_PREFIX}/include/SDL2 ${VELMARIA_WEB_PREFIX}/include
  ${cp932_sources} ${CMAKE_SOURCE_DIR})
# Bulk memory: memcpy and memset become WebAssembly's own memory.copy and
# memory.fill instead of a call out to JavaScript for every large block (a
# picture's opaque rows, the frame's copies).
target_compile_options(velmaria PRIVATE -Wall -Wextra -mbulk-memory)
set_property(SOURCE ${cp932_sources}/app/frame_loop.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VELMARIA_ARCHIVE_KEY="${VELMARIA_ARCHIVE_KEY}")
# The drawing loops in WebAssembly's SIMD: the blends take the same SSE2
# kernels as on the desktop, which Emscripten carries over to WebAssembly's
# SIMD operations one for one (the portable byte loop cost a translucent box
# about three times as much), and the rest is vectorised by the compiler.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/graphics/raster.cpp
  ${CMAKE_SOURCE_DIR}/platform/graphics/blend_kernels.cpp ${CMAKE_SOURCE_DIR}/platform/web/window_present_web.cpp
  PROPERTIES COMPILE_OPTIONS "-O3;-msimd128;-msse2")
# WAV comes through SDL's own reader: the page carries no libsndfile.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/audio/audio_decoder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VELMARIA_WAV_THROUGH_SDL)
foreach(library SDL2_ttf freetype SDL2_image SDL2 vorbisfile vorbis ogg mpg123)
  target_link_libraries(velmaria PRIVATE ${VELMARIA_WEB_PREFIX}/lib/lib${library}.a)
endforeach()
set(web_dir ${CMAKE_SOURCE_DIR}/platform/web)
target_link_options(velmaria PRIVATE
  -mbulk-memory
  # The game's loop runs to its end; each frame yields to the page (frame_pacing_web.cpp).
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
  # Asyncify instruments only the functions a wait can be under. Found on its
  # own, that is every function with a call through a pointer, from which a
  # wait can never be ruled out (most of the kit, the libraries, the game);
  # the calls through a pointer that a wait is under are these: the frame
  # loop calls the scenes' Update, and the home scene its menu's and its
  # organiser's Run, which show frames of their own and save. Every function
  # that reaches a wait by direct calls (the frame's wait, the storage
  # write's, fsync) is found without a list. The browser test's save,
  # reload and battle fail when one is missing; the page's code is a
  # quarter smaller.
  -sASYNCIFY_IGNORE_INDIRECT
  "-sASYNCIFY_ADD=[\"main\",\"CSTM::Update()\"]"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -lidbfs.js
  "SHELL:--js-library ${web_dir}/sdl_library.js"
  # Debian's Emscripten 3.1.6 crashes in its HTML minifier.
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${web_dir}/shell.html" "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--preload-file ${VELMARIA_WEB_GAME_DATA}@/data/file"
  "SHELL:--preload-file ${page_font}@/kit/font.otf")
set_property(TARGET velmaria APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/shell.html ${web_dir}/pre.js ${web_dir}/sdl_library.js ${game_data} ${page_font})

# --- The blend loops as the page runs them ------------------------------------------
# The desktop's blend tests, built with the page's compiler and flags and run
# under Node (scripts/web-test.sh): the SSE2 loops come to WebAssembly through
# Emscripten's SSE2 headers, and with forms of their own there, so they must
# give the portable loops' pixels here too. Google Test is built from
# Debian's sources of it.
set(VELMARIA_WEB_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "Google Test's sources (Debian's googletest)")
add_executable(velmaria_web_blend_tests ${CMAKE_SOURCE_DIR}/tests/kit/graphics/blend_kernels_test.cpp
  ${CMAKE_SOURCE_DIR}/platform/graphics/blend_kernels.cpp
  ${VELMARIA_WEB_GTEST_SOURCE}/src/gtest-all.cc ${VELMARIA_WEB_GTEST_SOURCE}/src/gtest_main.cc)
target_include_directories(velmaria_web_blend_tests PRIVATE ${CMAKE_SOURCE_DIR}
  ${VELMARIA_WEB_GTEST_SOURCE}/include ${VELMARIA_WEB_GTEST_SOURCE})
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/kit/graphics/blend_kernels_test.cpp
  PROPERTIES COMPILE_OPTIONS "-O3;-msimd128;-msse2")
set_target_properties(velmaria_web_blend_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_options(velmaria_web_blend_tests PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
