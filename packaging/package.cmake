# The installed documentation in the form Debian wants it, and the Debian package:
# `cpack -G DEB` in the build directory writes helpforge_<version>_<arch>.deb with the program,
# its manual page, the bash completion, the copyright file and the changelog, its dependencies
# worked out by dpkg-shlibdeps.

set(HELPFORGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/helpforge)

# gzip -9n: the most compression, and no name or time stamp inside, so that the same sources
# give the same package.
function(helpforge_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
helpforge_gzip(${PROJECT_SOURCE_DIR}/docs/helpforge.1 ${PROJECT_BINARY_DIR}/helpforge.1.gz)
helpforge_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(helpforge_compressed_docs ALL
  DEPENDS ${PROJECT_BINARY_DIR}/helpforge.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)

install(FILES ${PROJECT_BINARY_DIR}/helpforge.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
  DESTINATION ${HELPFORGE_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME helpforge)
set(CPACK_PACKAGE_VENDOR "The HelpForge developers")
set(CPACK_PACKAGE_CONTACT "HelpForge developers <maintainers@helpforge.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of TPH help files to today's formats")
# Lines of at most 80 characters, as the control file's extended description wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "HelpForge reads one help file in the TPH format of the DOS Pascal"
  "development environments and writes static HTML pages in its classic"
  "format; or a modern site with search, contents and backlinks; or"
  "Markdown, or one JSON document; or shows one keyword's topic in the"
  "terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The screen library of --browse is loaded when the browser opens, so no link names it for
# shlibdeps: the package names it itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
