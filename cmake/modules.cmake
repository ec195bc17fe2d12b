# How the modules are built. Every module is one static library made of the
# .cpp files of its folder (the programs' entries live apart, in programs/).
# Its public headers live in <folder>/include/glyphmill/<name>/ and are the
# only ones it exports: what links it includes them as
# "glyphmill/<name>/header.h", and sees nothing else of it. Private headers stay beside the sources, where only
# the module's own files find them.

# glyphmill_module(name [DIR folder] [LINKS module...] [SOURCES extra...])
# makes glyphmill_<name> from <folder>/*.cpp (the folder is <name> unless
# given), linking the modules below it that it names.
function(glyphmill_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "LINKS;SOURCES")
  set(dir ${name})
  if(arg_DIR)
    set(dir ${arg_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(glyphmill_${name} STATIC ${sources} ${arg_SOURCES})
  target_include_directories(glyphmill_${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir}/include)
  string(TOUPPER ${name} upper)
  target_compile_definitions(glyphmill_${name} PUBLIC GLYPHMILL_LINKS_${upper} PRIVATE GLYPHMILL_BUILDING_${upper})
  foreach(below ${arg_LINKS})
    target_link_libraries(glyphmill_${name} PUBLIC glyphmill_${below})
  endforeach()
endfunction()
