#!/bin/sh
# Installs the Debian packages the build, the tests, the demo and the Debian package need, and
# only those missing (Qt's German translation; validators of the menu entry, metadata and package).
set -e
# "fuzz": what make fuzz needs besides, clang and its fuzzer and sanitizer runtimes.
if [ "$1" = "fuzz" ]; then
    PKGS="cmake ninja-build qt6-base-dev clang-14 libclang-rt-14-dev"
else
    PKGS="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools libudev-dev xvfb xauth imagemagick librsvg2-bin fonts-dejavu-core qt6-translations-l10n desktop-file-utils appstream dpkg-dev file lintian clang-format socat"
    # A network serial server speaking RFC 2217, for the remote port tests.
    PKGS="$PKGS ser2net"
    # The Debian packages: dpkg-buildpackage with debhelper, hardening-check from devscripts.
    PKGS="$PKGS debhelper devscripts"
    # A Wayland compositor and Qt's Wayland platform, for the window's Wayland test; qt6ct
    # gives the screenshots their dark palette.
    PKGS="$PKGS weston qt6-wayland qt6ct"
    # The udev path's test bed: umockdev's preload library, its C library and its Python bindings.
    PKGS="$PKGS umockdev libumockdev-dev gir1.2-umockdev-1.0 python3-gi"
fi
# The update's sleep inhibitor is tested against a mock login manager on a private bus.
[ "$1" = "fuzz" ] || PKGS="$PKGS python3-dbusmock dbus-daemon"
# The command line's JSON documents are checked against their schemas.
[ "$1" = "fuzz" ] || PKGS="$PKGS python3-jsonschema"
missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
