# The Debian package: `cpack -G DEB` in the build directory makes brixley_<version>_<arch>.deb,
# the installed layout under /usr.
set(CPACK_PACKAGE_NAME brixley)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brixley developers <brixley@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up accounting reference for the text terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Brixley is an accounting reference that stays resident in your shell and pops up over
whatever runs there at the press of a hot key: some 200 subjects, an index, a glossary,
a capital-investment analysis, a tape calculator and a calendar.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links (dpkg-shlibdeps where dpkg-dev is installed).
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libvterm0, libtinfo6, libxapian30")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tmux, man-db")
include(CPack)
