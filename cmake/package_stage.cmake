# Run by CPack on the staged install, before it packs the files
# (CPACK_PRE_BUILD_SCRIPTS in cmake/package.cmake): adds Debian's copyright
# file and changelog (data/package/) to the package's documentation and
# compresses the changelog and the manual pages, as Debian's policy asks.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "no staged install under ${usr}")
endif()
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")

# The changelog's newest entry is the version being packaged.
file(STRINGS "${CPACK_GLYPHMILL_PACKAGE_FILES}/changelog" top LIMIT_COUNT 1)
if(NOT top MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "data/package/changelog begins \"${top}\": add an entry for ${CPACK_PACKAGE_VERSION}")
endif()

file(COPY "${CPACK_GLYPHMILL_PACKAGE_FILES}/copyright" "${CPACK_GLYPHMILL_PACKAGE_FILES}/changelog"
     DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB pages "${usr}/share/man/man*/*.[1-9]")
foreach(file ${pages} "${doc}/changelog")
  # -n: no name or time stamp in the header, so the package is reproducible.
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file}: ${status}")
  endif()
endforeach()
