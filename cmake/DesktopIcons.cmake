# The desktop's icons (menu, software centre, window list), drawn at build
# time from the window icon's design in the kit, so they always match the
# window: PNGs at the hicolor theme's usual sizes and a scalable SVG, under
# ${CMAKE_BINARY_DIR}/dist/icons/hicolor/ in the theme's own layout.

add_library(velmaria_desktop_icon_lib STATIC ${PROJECT_SOURCE_DIR}/tools/desktop_icon/icon_picture.cpp)
target_include_directories(velmaria_desktop_icon_lib PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(velmaria_desktop_icon_lib PRIVATE ${VELMARIA_WARNINGS})

add_executable(velmaria_desktop_icon ${PROJECT_SOURCE_DIR}/tools/desktop_icon/desktop_icon_main.cpp)
target_compile_options(velmaria_desktop_icon PRIVATE ${VELMARIA_WARNINGS})
target_link_libraries(velmaria_desktop_icon PRIVATE velmaria_desktop_icon_lib velmaria_core)

set(VELMARIA_ICON_SIZES 48 64 128 256)
set(VELMARIA_ICON_THEME_DIR ${CMAKE_BINARY_DIR}/dist/icons/hicolor)
set(VELMARIA_ICON_FILES)
foreach(size ${VELMARIA_ICON_SIZES})
  set(output ${VELMARIA_ICON_THEME_DIR}/${size}x${size}/apps/velmaria.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMARIA_ICON_THEME_DIR}/${size}x${size}/apps
    COMMAND velmaria_desktop_icon png ${size} ${output}
    DEPENDS velmaria_desktop_icon
    COMMENT "Drawing the ${size} x ${size} desktop icon"
    VERBATIM)
  list(APPEND VELMARIA_ICON_FILES ${output})
endforeach()
set(output ${VELMARIA_ICON_THEME_DIR}/scalable/apps/velmaria.svg)
add_custom_command(
  OUTPUT ${output}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMARIA_ICON_THEME_DIR}/scalable/apps
  COMMAND velmaria_desktop_icon svg ${output}
  DEPENDS velmaria_desktop_icon
  COMMENT "Drawing the scalable desktop icon"
  VERBATIM)
list(APPEND VELMARIA_ICON_FILES ${output})
add_custom_target(velmaria_desktop_icons ALL DEPENDS ${VELMARIA_ICON_FILES})
