# The Debian package glyphmill_<version>_<arch>.deb, made by CPack's DEB
# generator (scripts/package.sh builds and checks it). It holds what
# `cmake --install` lays out under /usr, plus what Debian asks of every
# package, added to the staged files by cmake/package_stage.cmake: the
# copyright file, the changelog and the manual pages compressed. Its Depends
# are what the binaries link, found by dpkg-shlibdeps; the screen faces are
# compiled in, so neither console-data nor hershey-fonts-data is one.
if(GLYPHMILL_WEB)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphmill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "The Glyphmill developers <glyphmill@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/glyphmill/glyphmill)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-driven editor of HP48 calculator bitmap fonts")
set(CPACK_PACKAGE_DESCRIPTION
    "Glyphmill edits the bitmap fonts of the HP48 calculator (.fnt files): it\n"
    "shows all 256 glyphs at once, edits any glyph on an enlarged 8x8 grid with a\n"
    "one-glyph clipboard, and saves the font in the calculator's 8-pixel-wide\n"
    "layout. It re-creates a classic MS-DOS editor pixel for pixel, in a window,\n"
    "with its interface in French.\n"
    "\n"
    "The glyphmill-font command converts HP48 fonts to and from BDF, PSF, PNG\n"
    "sheets and the calculator's text transfer form, and reads PCF, TrueType and\n"
    "OpenType fonts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL draws the window's title bar on Wayland through a libdecor plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The install is staged with DESTDIR set, so that it leaves the desktop's
# caches to the package's triggers (cmake/install.cmake), under /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_stage.cmake)
set(CPACK_GLYPHMILL_PACKAGE_FILES ${CMAKE_SOURCE_DIR}/data/package)
# No source package: the repository is the source.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
