# `cmake --install`: the program, its manual page, its desktop entry and
# AppStream metadata, the HP48 font type and the icons of both, where a Linux
# desktop looks for them (bin/, share/man/, share/applications/,
# share/metainfo/, share/mime/packages/, the hicolor theme).
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/icon.cmake)

set(GLYPHMILL_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(TARGETS glyphmill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/glyphmill.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/glyphmill-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME glyphmill.xml)
# The editor's manual page, and what software centres show of it (AppStream).
install(FILES ${CMAKE_SOURCE_DIR}/app/glyphmill.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Its bash completion, where bash-completion loads it from on first use.
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/glyphmill
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/data/io.github.glyphmill.Glyphmill.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The program's icon also stands for its files' type.
install(FILES ${GLYPHMILL_ICON_SVG} DESTINATION ${GLYPHMILL_ICON_DIR}/scalable/apps)
install(FILES ${GLYPHMILL_ICON_SVG} DESTINATION ${GLYPHMILL_ICON_DIR}/scalable/mimetypes
        RENAME application-x-hp48-font.svg)
# The fixed-size icons, drawn at build time (cmake/icon.cmake).
foreach(size ${GLYPHMILL_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}/glyphmill.png)
  install(FILES ${png} DESTINATION ${GLYPHMILL_ICON_DIR}/${size}x${size}/apps)
  install(FILES ${png} DESTINATION ${GLYPHMILL_ICON_DIR}/${size}x${size}/mimetypes
          RENAME application-x-hp48-font.png)
endforeach()

# A desktop learns of a new type and of the program that opens it from two
# caches beside the files. A package's own install hooks rebuild them (it
# installs with DESTDIR set); installing straight into a prefix rebuilds them
# here when the tools are on the machine.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(GLYPHMILL_UPDATE_MIME update-mime-database)
    find_program(GLYPHMILL_UPDATE_DESKTOP update-desktop-database)
    if(GLYPHMILL_UPDATE_MIME)
      execute_process(COMMAND \${GLYPHMILL_UPDATE_MIME} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()
    if(GLYPHMILL_UPDATE_DESKTOP)
      execute_process(COMMAND \${GLYPHMILL_UPDATE_DESKTOP}
                      \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    endif()
  endif()
")
