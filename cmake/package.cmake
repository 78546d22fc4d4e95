# The Debian package, made from the release build with `cpack -G DEB` in the build folder:
# quotewell_<version>_amd64.deb, installing under /usr. Debian's checks (lintian) want a
# compressed manual page and change log and a machine-readable copyright file (docs/), the
# help in /usr/share/quotewell/ (help/), a stripped, hardened program and the C++ runtime as
# a shared library (src/run/ and the top CMakeLists.txt).
if(QUOTEWELL_STATIC_RUNTIME)
  message(WARNING "QUOTEWELL_STATIC_RUNTIME links the C++ runtime into the program; Debian "
                  "packages use the shared one, so make the package from a build without it")
endif()
if(QUOTEWELL_STATIC)
  message(STATUS "QUOTEWELL_STATIC links every library into the program; Debian packages use "
                 "shared libraries, so make the package from the default build")
endif()

set(CPACK_PACKAGE_NAME quotewell)
set(CPACK_PACKAGE_VERSION ${QUOTEWELL_PACKAGE_VERSION})
# Read by cpack itself: the files in the package carry the source date, unless SOURCE_DATE_EPOCH
# is set when cpack runs, so that two packages of the same sources are the same bytes.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT
"if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @QUOTEWELL_SOURCE_DATE_EPOCH@)
endif()
" @ONLY)
set(CPACK_PACKAGE_VENDOR "The Quotewell developers")
set(CPACK_PACKAGE_CONTACT "${QUOTEWELL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description: lines under 80 characters once the package tools indent them.
set(CPACK_PACKAGE_DESCRIPTION
    "Quotewell reads a capture of stock quotes saved from the DJNR on-line\n\
quote service and writes a price file that Quicken can import: one line\n\
for each quote, with the ticker and its price. It runs full-screen in a\n\
terminal, with help pages on F1, and headless in scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Strips the program on its way into the package (see src/run/CMakeLists.txt).
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUOTEWELL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(QUOTEWELL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUOTEWELL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6")
endif()
include(CPack)
