#!/bin/sh
# Builds the Debian packages from this tree: tools/build-packages.sh OUTDIR [COMMIT]
#
# The tree is copied to OUTDIR/src (the files git knows of, as they are now; with COMMIT, that
# commit's files), dpkg-buildpackage -us -uc -b runs there, and the packages, the .changes and
# the .buildinfo end in OUTDIR. SOURCE_DATE_EPOCH is the last commit's time unless it is set, so
# that two builds of one commit give the same bytes. DEB_BUILD_OPTIONS defaults to nocheck (the
# project's own suite tests the build; set it empty to build and run the tests that need only the
# build), with as many jobs as JOBS or the processors.
set -e
OUT=${1:?usage: tools/build-packages.sh OUTDIR [COMMIT]}
COMMIT=$2
TOP=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
rm -rf "$OUT/src"
rm -f "$OUT"/*.deb "$OUT"/*.changes "$OUT"/*.buildinfo
SRC="$OUT/src/brenlo-calvane"
mkdir -p "$SRC"
if [ -n "$COMMIT" ]; then
    # Files dated when they were unpacked, as in a fresh clone: nothing may depend on them.
    git -C "$TOP" archive "$COMMIT" | tar -x -m -C "$SRC"
else
    (cd "$TOP" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -x -C "$SRC"
fi

if [ -z "$SOURCE_DATE_EPOCH" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$TOP" log -1 --format=%ct ${COMMIT:-HEAD})
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS-nocheck} parallel=${JOBS:-$(nproc)}"
# A compiler cache, when the caller has one, makes the package build after the plain one cheap;
# the paths it sees are made relative to the copy, so copies in other places share entries.
if [ -n "$CMAKE_CXX_COMPILER_LAUNCHER" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER CCACHE_BASEDIR="$SRC"
fi

(cd "$SRC" && dpkg-buildpackage -us -uc -b)
mv "$OUT"/src/*.deb "$OUT"/src/*.changes "$OUT"/src/*.buildinfo "$OUT"/
# The .changes names the files beside it; it stays valid where they are now.
rm -rf "$OUT/src"
