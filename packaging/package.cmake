# The installed files and the Debian package.
include(GNUInstallDirs)

# Installed as built: the programs carry their stamp, which any change of the
# file (an RPATH rewrite, a strip) would break.
foreach(program kavor kvf)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES BUILD_WITH_INSTALL_RPATH TRUE)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The pages and the changelog name their version by hand; the build refuses
# one that is not the project's, so that the programs, the pages and the
# package always tell the same.
function(kavor_require_version file regex)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "${regex}" LIMIT_COUNT 1)
  string(REGEX REPLACE ".*${regex}.*" "\\1" found "${lines}")
  if(NOT found STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} gives version \"${found}\"; the project is ${PROJECT_VERSION}")
  endif()
endfunction()
kavor_require_version(${CMAKE_SOURCE_DIR}/man/kavor.1 "^\\.TH [^\"]*\"[^\"]*\" \"KAVOR ([^\"]*)\"")
kavor_require_version(${CMAKE_SOURCE_DIR}/man/kvf.1 "^\\.TH [^\"]*\"[^\"]*\" \"KAVOR ([^\"]*)\"")
kavor_require_version(${CMAKE_SOURCE_DIR}/packaging/changelog "^kavor \\(([^)]*)\\)")

# Compressed as Debian keeps them: gzip -9 without the name and time of the
# file inside, so that every build gives the same bytes.
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
set(compressed)
foreach(source man/kavor.1 man/kvf.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${packaging_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${packaging_dir}/${name}
    COMMAND gzip -9nf ${packaging_dir}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed ${packaging_dir}/${name}.gz)
endforeach()
add_custom_target(kavor_compressed_docs ALL DEPENDS ${compressed})

install(FILES ${packaging_dir}/kavor.1.gz ${packaging_dir}/kvf.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME kavor)

set(CPACK_PACKAGE_NAME kavor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KAVOR maintainers <maintainers@kavor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "virus control: archive, verify and lock program files")
set(CPACK_PACKAGE_DESCRIPTION
    "KAVOR is a virus control program in the style of the DOS era, for Linux
terminals: a full-screen 80 x 25 text program of buttons. It keeps an
archive of sampled CRCs of program files, checks the files against it and
raises an alert on a change, write-protects files, cuts a virus sample out
of an infected program, hunts for a sample through a directory tree, and
runs a program only after it and the command interpreter have passed the
check.

KVF is its small command-line filter for batch files and scripts: it runs a
program only when the program matches its record in the archive.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps gives the libraries and the versions the linked programs
# need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES OFF)
include(CPack)
