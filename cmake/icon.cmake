# The program's icon, drawn at build time by glyphmill_draw_icon (generate/)
# from the glyph of data/icon_glyph.txt ('#' a set cell, '.' a clear one, 8
# rows of 8): the PNG pictures the desktop installs and the web page shows,
# the scalable picture, and the window's icon compiled into the SDL backend.
# The web page's site also has the icon for launchers that cut their own
# shape (maskable).
# A native build builds the tool itself; a cross-compiled one (the web page)
# builds generate/ apart with the machine's own compiler.
#   glyphmill_icon_png(OUT SIZE [MASKABLE])   OUT: the icon at SIZE x SIZE
#                                    pixels (MASKABLE: the maskable one)
include_guard(GLOBAL)
set(GLYPHMILL_ICON_GLYPH ${CMAKE_SOURCE_DIR}/data/icon_glyph.txt)
# The sizes a desktop's hicolor theme looks for.
set(GLYPHMILL_ICON_SIZES 16 32 48 64 128 256)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(tools ${CMAKE_BINARY_DIR}/build-tools)
  set(GLYPHMILL_DRAW_ICON ${tools}/glyphmill_draw_icon)
  ExternalProject_Add(glyphmill_build_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/generate
    BINARY_DIR ${tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_BYPRODUCTS ${GLYPHMILL_DRAW_ICON}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  set(GLYPHMILL_DRAW_ICON_DEPENDS glyphmill_build_tools ${GLYPHMILL_DRAW_ICON})
else()
  add_subdirectory(${CMAKE_SOURCE_DIR}/generate ${CMAKE_BINARY_DIR}/generate)
  set(GLYPHMILL_DRAW_ICON $<TARGET_FILE:glyphmill_draw_icon>)
  set(GLYPHMILL_DRAW_ICON_DEPENDS glyphmill_draw_icon)
endif()

function(glyphmill_icon_png out size)
  set(kind png)
  if("MASKABLE" IN_LIST ARGN)
    set(kind maskable)
  endif()
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${GLYPHMILL_DRAW_ICON} ${kind} ${GLYPHMILL_ICON_GLYPH} ${size} ${out}
    DEPENDS ${GLYPHMILL_DRAW_ICON_DEPENDS} ${GLYPHMILL_ICON_GLYPH}
    COMMENT "Drawing the icon at ${size}x${size}")
endfunction()

if(NOT GLYPHMILL_WEB)
  # The desktop's: the pictures it installs (cmake/install.cmake), and the
  # window's icon, 64 pixels a side (a window manager scales it to what it
  # shows).
  set(icons ${CMAKE_BINARY_DIR}/icons)
  set(GLYPHMILL_ICON_SVG ${icons}/glyphmill.svg)
  set(GLYPHMILL_ICON_FILES ${GLYPHMILL_ICON_SVG})
  add_custom_command(OUTPUT ${GLYPHMILL_ICON_SVG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icons}
    COMMAND ${GLYPHMILL_DRAW_ICON} svg ${GLYPHMILL_ICON_GLYPH} ${GLYPHMILL_ICON_SVG}
    DEPENDS ${GLYPHMILL_DRAW_ICON_DEPENDS} ${GLYPHMILL_ICON_GLYPH}
    COMMENT "Drawing the scalable icon")
  foreach(size ${GLYPHMILL_ICON_SIZES})
    glyphmill_icon_png(${icons}/${size}/glyphmill.png ${size})
    list(APPEND GLYPHMILL_ICON_FILES ${icons}/${size}/glyphmill.png)
  endforeach()
  add_custom_target(glyphmill_icons ALL DEPENDS ${GLYPHMILL_ICON_FILES})

  set(GLYPHMILL_WINDOW_ICON_SOURCE ${icons}/window_icon.cpp)
  add_custom_command(OUTPUT ${GLYPHMILL_WINDOW_ICON_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icons}
    COMMAND ${GLYPHMILL_DRAW_ICON} window ${GLYPHMILL_ICON_GLYPH} 64 ${CMAKE_SOURCE_DIR}/host/sdl/sdl_data.h
            ${GLYPHMILL_WINDOW_ICON_SOURCE}
    DEPENDS ${GLYPHMILL_DRAW_ICON_DEPENDS} ${GLYPHMILL_ICON_GLYPH}
    COMMENT "Drawing the window's icon")
endif()
