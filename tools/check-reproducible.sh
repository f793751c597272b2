#!/bin/sh
# Builds the Debian packages of one commit twice, in two different directories, at two different
# times and with two umasks, without the compiler cache, and compares them byte for byte:
#   tools/check-reproducible.sh [COMMIT]      (default HEAD; JOBS=N jobs per build)
# Prints each package's SHA-256 from both builds; exits 1 when any package differs.
set -e
TOP=$(cd "$(dirname "$0")/.." && pwd)
COMMIT=${1:-HEAD}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/calvane-reproducible.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# Real compilations both times: a cached object would hide a compiler output that varies.
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER

FIRST="$WORK/first"
SECOND="$WORK/second/at/another/depth"
"$TOP/tools/build-packages.sh" "$FIRST" "$COMMIT" > "$WORK/first.log" 2>&1 ||
    { tail -50 "$WORK/first.log"; exit 1; }
# The second with another umask, as a user with a group of their own has.
(umask 0002 && "$TOP/tools/build-packages.sh" "$SECOND" "$COMMIT") > "$WORK/second.log" 2>&1 ||
    { tail -50 "$WORK/second.log"; exit 1; }

(cd "$FIRST" && sha256sum -- *.deb) > "$WORK/first.sha256"
(cd "$SECOND" && sha256sum -- *.deb) > "$WORK/second.sha256"
echo "First build ($FIRST):"
cat "$WORK/first.sha256"
echo "Second build ($SECOND):"
cat "$WORK/second.sha256"
if ! cmp -s "$WORK/first.sha256" "$WORK/second.sha256"; then
    echo "The packages differ (diffoscope shows where: Debian package diffoscope)." >&2
    exit 1
fi
echo "Reproducible: $(wc -l < "$WORK/first.sha256") packages identical."
