# kavor_library(NAME SOURCES... [DEPS ...]): a static library, an interface
# library while it has no sources yet.
function(kavor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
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

# kavor_existing(OUT names...): the named .cpp files of this folder that exist.
function(kavor_existing out)
  set(found)
  foreach(name ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name})
      list(APPEND found ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
