# The release is kept once: the version in project() above and its date in
# the newest entry of debian/changelog (whose version must be the same). The
# other files that show them are checked here, so that a build refuses a
# release bumped in one place only:
#   the manual pages' .TH lines   "Glyphmill <version>" and the date
#   the AppStream metadata        its newest <release version= date=>
# The programs take the version from the build (GLYPHMILL_VERSION).
include_guard(GLOBAL)
set(GLYPHMILL_METAINFO ${CMAKE_SOURCE_DIR}/data/io.github.glyphmill.Glyphmill.metainfo.xml)
set(GLYPHMILL_MANUAL_PAGES ${CMAKE_SOURCE_DIR}/app/glyphmill.1 ${CMAKE_SOURCE_DIR}/convert/glyphmill-font.1)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/debian/changelog ${GLYPHMILL_METAINFO} ${GLYPHMILL_MANUAL_PAGES})

set(bump "a release changes CMakeLists.txt's project() version, debian/changelog (a new entry), the two manual pages' .TH lines and the metainfo's <releases> together (docs/packaging.md)")

# debian/changelog: "glyphmill (VERSION) ..." first, the entry's trailer
# " -- Name <address>  Thu, 24 Dec 2026 18:00:00 +0000" after it.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog changelog)
list(GET changelog 0 top)
if(NOT top MATCHES "^glyphmill \\(([^)]*)\\) ")
  message(FATAL_ERROR "debian/changelog begins \"${top}\", not \"glyphmill (VERSION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's newest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: ${bump}")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(GLYPHMILL_RELEASE_DATE "")
foreach(line ${changelog})
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${CMAKE_MATCH_1}" digits)
    set(day ${CMAKE_MATCH_1})
    if(digits EQUAL 1)
      set(day 0${day})
    endif()
    if(month LESS 10)
      set(month 0${month})
    endif()
    set(GLYPHMILL_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})
    break()
  endif()
endforeach()
if(GLYPHMILL_RELEASE_DATE STREQUAL "")
  message(FATAL_ERROR "debian/changelog's newest entry has no trailer line with its date")
endif()

foreach(page ${GLYPHMILL_MANUAL_PAGES})
  file(STRINGS ${page} th LIMIT_COUNT 1)
  string(REPLACE "${CMAKE_SOURCE_DIR}/" "" shown ${page})
  if(NOT th MATCHES "^\\.TH [^ ]+ 1 \"${GLYPHMILL_RELEASE_DATE}\" \"Glyphmill ${PROJECT_VERSION}\" ")
    message(FATAL_ERROR "${shown} begins \"${th}\", not the release ${PROJECT_VERSION} of ${GLYPHMILL_RELEASE_DATE}: ${bump}")
  endif()
endforeach()

file(READ ${GLYPHMILL_METAINFO} metainfo)
string(REPLACE "${CMAKE_SOURCE_DIR}/" "" shown ${GLYPHMILL_METAINFO})
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"([^\"]*)\" date=\"([^\"]*)\"")
  message(FATAL_ERROR "${shown} has no <releases> with a newest <release version=... date=...>")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_2 STREQUAL GLYPHMILL_RELEASE_DATE)
  message(FATAL_ERROR "${shown}'s newest release is ${CMAKE_MATCH_1} of ${CMAKE_MATCH_2}, not ${PROJECT_VERSION} of ${GLYPHMILL_RELEASE_DATE}: ${bump}")
endif()
