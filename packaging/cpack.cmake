# `make package`: Debian packages of the program and, apart, of the simulator. The first line
# of each component's description is its synopsis.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${CALVANE_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "Brenlo")
set(CPACK_PACKAGE_CONTACT "Brenlo <calvane@${CALVANE_ORG_DOMAIN}>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL calvane simulator)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${CALVANE_ORG_DOMAIN}/calvane")
# Libraries from what the binaries link; the rest is what Qt loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped binaries. No -dbgsym packages: CMake 3.25 writes their md5sums with build-tree paths
# and gives them no copyright or changelog, which lintian rejects.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_CALVANE_PACKAGE_NAME "${CALVANE_PACKAGE_NAME}")
set(CPACK_DEBIAN_CALVANE_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_CALVANE_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_CALVANE_PACKAGE_SUGGESTS "${CALVANE_PACKAGE_NAME}-sim")
set(CPACK_DEBIAN_CALVANE_DESCRIPTION
    "configuration and firmware update for Brenlo video converters
Calvane finds the Brenlo USB video converters (Kov-3G, Kov-3D, Tolk)
attached to the computer, shows the live signal state of the selected
converter and changes its settings. It saves and loads device settings
files, reverts a converter to its factory settings and brings its
firmware to the release that fits its board, from the release data
installed with it.
.
The package holds the desktop program with its menu entry, the release
data, a manual page and, when built for the converter family's USB ids,
a udev rule that gives the desktop user access to the converters.")

set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME "${CALVANE_PACKAGE_NAME}-sim")
set(CPACK_DEBIAN_SIMULATOR_DESCRIPTION
    "simulated Brenlo video converters for training and demos
calvane-sim plays one or more Brenlo video converters on pseudo-terminals,
so that Calvane can be tried, taught and tested without hardware. Faults
and signal changes are injected through a control channel.")

include(CPack)
