# `cmake --install`: the program, its desktop entry and its icon, where a
# Linux desktop looks for them (bin/, share/applications/, the hicolor theme).
include(GNUInstallDirs)

install(TARGETS glyphmill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/tools/glyphmill.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icons are drawn at build time from a glyph (tools/CMakeLists.txt).
foreach(size ${GLYPHMILL_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/glyphmill.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
