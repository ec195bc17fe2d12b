# How the modules are built. Every module is one library whose include path
# holds its own folder and, through what it links, those of the modules below
# it. Includes are written from the repository's root ("font/font.h"), so each
# module gets a folder of its own in the build tree holding one link to its
# source folder: a header of a module that is not linked is not found.

# Gives the target, and what links it, the include folder of module `name`.
function(glyphmill_module_includes target name)
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/modules/${name})
  if(NOT EXISTS ${dir}/${name})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${name} ${dir}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${dir})
endfunction()

# glyphmill_module(name below...): the library glyphmill_<name> of every
# name/*.cpp except a program entry (main.cpp), linking the modules below.
function(glyphmill_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${name}/main.cpp)
  add_library(glyphmill_${name} STATIC ${sources})
  glyphmill_module_includes(glyphmill_${name} ${name})
  foreach(below ${ARGN})
    target_link_libraries(glyphmill_${name} PUBLIC glyphmill_${below})
  endforeach()
endfunction()

# glyphmill_backend(name): the host services with the backend of host/<name>
# as one archive, glyphmill_host_<name>.
function(glyphmill_backend name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/${name}/*.cpp)
  add_library(glyphmill_host_${name} STATIC $<TARGET_OBJECTS:glyphmill_host_services> ${sources})
  glyphmill_module_includes(glyphmill_host_${name} host)
endfunction()

# Links the executable with one backend (sdl, headless, web).
function(glyphmill_use_backend target name)
  set_property(TARGET ${target} PROPERTY GLYPHMILL_BACKEND glyphmill_host_${name})
endfunction()
