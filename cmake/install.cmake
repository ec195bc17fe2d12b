# `cmake --install`: the program, its desktop entry and its icon, where a
# Linux desktop looks for them (bin/, share/applications/, the hicolor theme).
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/icon.cmake)

install(TARGETS glyphmill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/tools/glyphmill.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GLYPHMILL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The fixed-size icons are drawn at build time by the tools (tools/CMakeLists.txt).
if(TARGET glyphmill_icons)
  foreach(size ${GLYPHMILL_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/glyphmill.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
