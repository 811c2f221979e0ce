# Each folder of the program is one layer. A layer's headers are reached as
# "folder/header.h" only through the include directory that its library
# exports: a folder of links in the build tree that holds that folder alone.
# A library sees the layers it links, and no others, so a header of a layer
# above does not build.
function(kavor_layer_include_dir folder out)
  set(dir ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${dir}/${folder})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# kavor_library(NAME SOURCES... [DEPS ...] [LAYER folder]): a static library
# of a layer (an interface library while it has no sources yet). LAYER names
# the folder whose headers it exports, by default the current one.
function(kavor_library name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LAYER)
    file(RELATIVE_PATH ARG_LAYER ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  kavor_layer_include_dir(${ARG_LAYER} include_dir)
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_dir})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${include_dir})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# kavor_sources(OUT [EXCLUDE names...]): the .cpp files of this folder,
# without the named ones.
function(kavor_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(name ${ARG_EXCLUDE})
    list(REMOVE_ITEM all ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
