# The Debian package: `cpack -G DEB` in the build directory makes brixley_<version>_<arch>.deb,
# the installed layout under /usr. Configure with -DCMAKE_BUILD_TYPE=Release (optimised, so that
# the fortified functions are used; the binary is stripped as it is packed) and with
# -DBRIXLEY_PACKAGE_MAINTAINER="Name <address>" naming whoever builds the package.
set(BRIXLEY_PACKAGE_MAINTAINER "The Brixley developers <brixley@packaging.invalid>"
    CACHE STRING "The package's maintainer, as \"Name <address>\"")
set(CPACK_PACKAGE_NAME brixley)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BRIXLEY_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRIXLEY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up accounting reference for the text terminal")
# The extended description as the control file carries it: lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Brixley is an accounting reference that stays resident in your shell and pops
up over whatever runs there at the press of a hot key: some 200 subjects, an
index, a glossary, a capital-investment analysis, a tape calculator and a
calendar. It also runs as an ordinary full-screen program, and prints its
subjects, searches and investment reports as plain text.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links, with their versions, from dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tmux, man-db")
# Directories 0755 and files 0644 (0755 for the program) whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The package's documents: the copyright in the machine-readable format, and the changelog,
# compressed as Debian keeps them.
set(BRIXLEY_DOC_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${BRIXLEY_DOC_OUT}/changelog @ONLY)
add_custom_command(
  OUTPUT ${BRIXLEY_DOC_OUT}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nf -k ${BRIXLEY_DOC_OUT}/changelog
  DEPENDS ${BRIXLEY_DOC_OUT}/changelog)
add_custom_target(brixley_package_docs ALL DEPENDS ${BRIXLEY_DOC_OUT}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${BRIXLEY_DOC_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brixley)
include(CPack)
