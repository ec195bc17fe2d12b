# Installs the build into a scratch prefix and checks that a Linux desktop
# finds everything, knows an HP48 font by its content and opens it with the
# program:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DFONTTOOL=... -P check_install.cmake
# FONTTOOL is the build's glyphmill_fonttool. Needs desktop-file-validate,
# xmllint, update-mime-database and gio (scripts/install-deps.sh).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected bin/glyphmill share/applications/glyphmill.desktop share/mime/packages/glyphmill.xml
    share/icons/hicolor/scalable/apps/glyphmill.svg
    share/icons/hicolor/scalable/mimetypes/application-x-hp48-font.svg
    bin/glyphmill-font share/man/man1/glyphmill-font.1
    share/man/man1/glyphmill.1 share/metainfo/io.github.glyphmill.Glyphmill.metainfo.xml
    share/bash-completion/completions/glyphmill share/bash-completion/completions/glyphmill-font)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/glyphmill.png
       share/icons/hicolor/${size}x${size}/mimetypes/application-x-hp48-font.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${PREFIX}/bin OR NOT EXISTS ${PREFIX}/bin/glyphmill)
  message(FATAL_ERROR "bin/glyphmill missing")
endif()
# The converter runs from where it is installed.
execute_process(COMMAND ${PREFIX}/bin/glyphmill-font --version RESULT_VARIABLE result OUTPUT_VARIABLE version)
if(NOT result EQUAL 0 OR NOT version MATCHES "^glyphmill-font ")
  message(FATAL_ERROR "the installed glyphmill-font does not run: ${result} ${version}")
endif()
foreach(page glyphmill-font glyphmill)
  file(READ ${PREFIX}/share/man/man1/${page}.1 manual)
  string(TOUPPER ${page} title)
  if(NOT manual MATCHES "^\\.TH ${title} 1")
    message(FATAL_ERROR "${page}.1 is no manual page of section 1")
  endif()
endforeach()
set(desktop_file ${PREFIX}/share/applications/glyphmill.desktop)
set(mime_file ${PREFIX}/share/mime/packages/glyphmill.xml)
file(STRINGS ${desktop_file} desktop)
foreach(line "Exec=glyphmill %f" "Icon=glyphmill" "Type=Application" "MimeType=application/x-hp48-font;")
  list(FIND desktop "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks the line ${line}")
  endif()
endforeach()

# Both files as the desktop's own tools read them.
foreach(check "desktop-file-validate;${desktop_file}" "xmllint;--noout;${mime_file}")
  list(GET check 0 tool)
  find_program(tool_path ${tool})
  if(NOT tool_path)
    message(FATAL_ERROR "${tool} is missing (scripts/install-deps.sh)")
  endif()
  list(REMOVE_AT check 0)
  execute_process(COMMAND ${tool_path} ${check} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${tool} ${check}: ${result}\n${out}")
  endif()
  unset(tool_path CACHE)
endforeach()

# The AppStream metadata as software centres read it (no network), and as
# one with the desktop entry: its launchable is the installed entry and it
# opens the entry's type; it says the program's licence and its own.
set(metainfo_id io.github.glyphmill.Glyphmill)
set(metainfo_file ${PREFIX}/share/metainfo/${metainfo_id}.metainfo.xml)
find_program(appstreamcli_path appstreamcli)
if(NOT appstreamcli_path)
  message(FATAL_ERROR "appstreamcli is missing (scripts/install-deps.sh)")
endif()
execute_process(COMMAND ${appstreamcli_path} validate --no-net ${metainfo_file}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate ${metainfo_file}: ${result}\n${out}")
endif()
file(READ ${metainfo_file} metainfo)
get_filename_component(desktop_id ${desktop_file} NAME)
foreach(element "<id>${metainfo_id}</id>" "<launchable type=\"desktop-id\">${desktop_id}</launchable>"
        "<mediatype>application/x-hp48-font</mediatype>" "<content_rating type=\"oars-1.1\""
        "<project_license>GPL-2.0-or-later</project_license>" "<metadata_license>FSFAP</metadata_license>")
  string(FIND "${metainfo}" "${element}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the AppStream metadata lacks ${element}")
  endif()
endforeach()

# The installed type as a desktop sees it: the install has built the type's
# database in the prefix (share/mime/mime.cache), and gio looks there first.
foreach(tool update-mime-database gio)
  find_program(path_${tool} ${tool})
  if(NOT path_${tool})
    message(FATAL_ERROR "${tool} is missing (scripts/install-deps.sh)")
  endif()
endforeach()
if(NOT EXISTS ${PREFIX}/share/mime/mime.cache)
  message(FATAL_ERROR "the install built no type database in share/mime")
endif()
set(samples ${PREFIX}/samples)
file(MAKE_DIRECTORY ${samples})
foreach(layout wide8 narrow6 sheet192)
  execute_process(COMMAND ${FONTTOOL} make ${layout} 5 ${samples}/${layout}.fnt RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "fonttool make ${layout} failed")
  endif()
endforeach()
# Another revision letter, the text form under a name without extension, a
# Windows bitmap font (version 3.00 header, then its size and copyright) and
# plain text, both named .fnt.
execute_process(COMMAND sh -c "cp wide8.fnt revision-e.fnt && printf E | dd of=revision-e.fnt bs=1 seek=7 conv=notrunc status=none"
                WORKING_DIRECTORY ${samples})
file(WRITE ${samples}/text-form "%%HP: T(3)A(R)F(.);\nGROB 8 2048 00000000\n")
execute_process(COMMAND sh -c "printf '\\000\\003\\000\\020\\000\\000Copyright (c) some foundry' >windows.fnt"
                WORKING_DIRECTORY ${samples})
file(WRITE ${samples}/plain.fnt "not a font\n")
set(types "wide8.fnt=application/x-hp48-font" "narrow6.fnt=application/x-hp48-font"
    "sheet192.fnt=application/x-hp48-font" "revision-e.fnt=application/x-hp48-font"
    "text-form=application/x-hp48-font" "windows.fnt=not-ours" "plain.fnt=not-ours")
foreach(entry ${types})
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 wanted)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GIO_USE_VFS=local XDG_DATA_HOME=${PREFIX}/share
                          XDG_DATA_DIRS=/usr/share ${path_gio} info -a standard::content-type ${samples}/${name}
                  OUTPUT_VARIABLE info RESULT_VARIABLE result)
  string(REGEX MATCH "standard::content-type: ([^\n]*)" found "${info}")
  set(type "${CMAKE_MATCH_1}")
  if(NOT result EQUAL 0 OR type STREQUAL "")
    message(FATAL_ERROR "gio info ${name} failed: ${info}")
  endif()
  if(wanted STREQUAL "not-ours" AND type STREQUAL "application/x-hp48-font")
    message(FATAL_ERROR "${name} is claimed as an HP48 font")
  elseif(NOT wanted STREQUAL "not-ours" AND NOT type STREQUAL wanted)
    message(FATAL_ERROR "${name} is ${type}, not ${wanted}")
  endif()
  list(APPEND seen "${name}: ${type}")
endforeach()

# The program is offered for the type.
file(READ ${PREFIX}/share/applications/mimeinfo.cache associations)
string(FIND "${associations}" "\napplication/x-hp48-font=glyphmill.desktop;\n" at)
if(at LESS 0)
  message(FATAL_ERROR "share/applications/mimeinfo.cache does not offer glyphmill for the type:\n${associations}")
endif()

file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed layout complete: ${expected}")
message(STATUS "types: ${seen}")
