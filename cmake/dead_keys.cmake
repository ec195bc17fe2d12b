# The keyboard's dead keys for the window, compiled in: the sequences of the
# desktop's own compose table (libX11's en_US.UTF-8 Compose, Debian package
# libx11-data) that are made of dead keys and at most one key of the ASCII
# range, read at build time by glyphmill_dead_keys (generate/), each with its
# keys, its result keysym and the character that keysym stands for. At start
# the program hands the input method a table of the few that matter to it
# (host/sdl/sdl_start.cpp) instead of the locale's whole one (thousands of
# sequences, parsed at every start before the first frame).
# Sets GLYPHMILL_DEAD_KEY_SOURCES to the generated source.

find_file(GLYPHMILL_COMPOSE_FILE Compose
  PATHS /usr/share/X11/locale/en_US.UTF-8 /usr/local/share/X11/locale/en_US.UTF-8
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "libX11's compose table for UTF-8 locales (Debian package libx11-data)")
if(NOT GLYPHMILL_COMPOSE_FILE OR NOT EXISTS "${GLYPHMILL_COMPOSE_FILE}")
  message(FATAL_ERROR
    "The compose table X11/locale/en_US.UTF-8/Compose was not found. "
    "Install the Debian package libx11-data (apt-get install libx11-data), "
    "or set GLYPHMILL_COMPOSE_FILE to the file.")
endif()

set(GLYPHMILL_DEAD_KEY_DIR "${CMAKE_BINARY_DIR}/dead_keys")
add_custom_command(
  OUTPUT "${GLYPHMILL_DEAD_KEY_DIR}/dead_key_table.cpp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${GLYPHMILL_DEAD_KEY_DIR}"
  COMMAND glyphmill_dead_keys "${GLYPHMILL_COMPOSE_FILE}" "${CMAKE_SOURCE_DIR}/host/sdl/sdl_data.h"
          "${GLYPHMILL_DEAD_KEY_DIR}/dead_key_table.cpp"
  DEPENDS glyphmill_dead_keys "${GLYPHMILL_COMPOSE_FILE}"
  COMMENT "Compiling in the dead keys of the compose table"
  VERBATIM)
set(GLYPHMILL_DEAD_KEY_SOURCES "${GLYPHMILL_DEAD_KEY_DIR}/dead_key_table.cpp")
