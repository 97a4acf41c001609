# The Debian package, built by CPack from the install rules (cpack -G DEB in a build folder):
# installed under /usr, dependencies computed by dpkg-shlibdeps from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skelder)
set(CPACK_PACKAGE_VENDOR "Quorvel Skelder")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_CONTACT "${SKELDER_PACKAGE_MAINTAINER}")
# The install rules run with CMAKE_INSTALL_PREFIX /usr and DESTDIR the staging folder, so that
# the desktop entries, written at install time, name /usr/bin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "help authoring checks: Tav event-map merger, CHM link checker")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tools for authors of compiled online help.
Brenvik checks the event-map (Tav) files of a folder, finds event IDs used
more than once and, when there are none, combines the files into one
destination Tav file. Orvex decompiles CHM help files and checks every link,
anchor and, optionally, link title. Both write XML reports with a stylesheet
and run with a window or in batch mode from command-line parameters.
.
This package also holds skelder-hh, the CHM decompiler Orvex starts, and the
component libraries the programs share.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SKELDER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SKELDER_DEBIAN_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Orvex decompiles with skelder-hh (in the package); the reports are shown by the desktop's
# viewer, through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# Dependencies from the binaries: dpkg-shlibdeps runs in the staging folder, where it finds the
# private libraries of the package itself in usr/lib/skelder (also through $ORIGIN).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/lib/skelder)
# Stripped programs and libraries in the package; their debug information goes to the
# companion package skelder-dbgsym, as Debian's own packages do. CPackDeb splits and strips the
# files itself (CPACK_STRIP_FILES would strip them before it sees the debug information).
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
