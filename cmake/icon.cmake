# The icon as a scalable picture, made at configure time from the glyph of
# tools/icon_glyph.txt ('#' a set cell, '.' a clear one, 8 rows of 8): each set
# cell a square, black on white, so no tool is needed to build it. The build
# with tools also draws it at fixed sizes (tools/CMakeLists.txt).
file(STRINGS ${CMAKE_SOURCE_DIR}/tools/icon_glyph.txt glyphRows REGEX "^[#.]+$")
set(squares "")
set(y 0)
foreach(row ${glyphRows})
  string(LENGTH "${row}" width)
  math(EXPR last "${width} - 1")
  foreach(x RANGE ${last})
    string(SUBSTRING "${row}" ${x} 1 cell)
    if(cell STREQUAL "#")
      math(EXPR px "${x} + 1")
      math(EXPR py "${y} + 1")
      string(APPEND squares "  <rect x=\"${px}\" y=\"${py}\" width=\"1\" height=\"1\"/>\n")
    endif()
  endforeach()
  math(EXPR y "${y} + 1")
endforeach()
set(GLYPHMILL_ICON_SVG ${CMAKE_BINARY_DIR}/icons/glyphmill.svg)
file(WRITE ${GLYPHMILL_ICON_SVG}
  "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\" width=\"256\" height=\"256\" shape-rendering=\"crispEdges\">\n"
  "  <rect width=\"10\" height=\"10\" fill=\"#ffffff\"/>\n"
  "<g fill=\"#000000\">\n${squares}</g>\n</svg>\n")
