#!/bin/sh
# Screenshots of every pane and tab of the real program against the simulator, under Xvfb at
# 96 dpi: docs/images/<model>-<tab>.png for the README. LANGUAGE=de makes the German window
# (for checking that no text is clipped: make-screenshots.sh build /tmp/shots-de).
# Needs Xvfb and ImageMagick's import (tools/install-deps.sh installs both).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$here/build}" && pwd)
OUT=${2:-$here/docs/images}
mkdir -p "$OUT"
work=$(mktemp -d "${TMPDIR:-/tmp}/calvane-shots.XXXXXX")
XVFB=""
SIM=""
APP=""
cleanup() {
    for pid in $APP $SIM $XVFB; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# -displayfd picks a free display, so that two runs on one machine do not collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -br -nolisten tcp 3>"$work/display" 2>/dev/null &
XVFB=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

shot() { # model tab-index file-name
    ports="$work/ports-$1"
    home="$work/home-$1-$2"
    mkdir -p "$ports" "$home/.config/Brenlo"
    # At the top left corner, so that the window is the non-black part of the screen.
    printf '[General]\nposition=@Point(0 0)\ncurrentTabIndex=%s\n' "$2" >"$home/.config/Brenlo/Brenlo Calvane.conf"
    "$BUILD/bin/calvane-sim" --dir "$ports" --module "$1" &
    SIM=$!
    i=0
    while [ ! -e "$ports/$1" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    HOME="$home" XDG_CONFIG_HOME="$home/.config" CALVANE_SYSTEM_PORTS=0 CALVANE_PORT_DIR="$ports" \
        "$BUILD/bin/calvane" -u 2>"$work/log" &
    APP=$!
    # Discovery, connection and two status refreshes.
    sleep 4
    import -window root -crop 720x700+0+0 +repage -trim +repage "$OUT/$3.png"
    kill "$APP" "$SIM"
    wait "$APP" "$SIM" 2>/dev/null || true
    APP=""
    SIM=""
    rm -rf "$ports"
    echo "make-screenshots: $OUT/$3.png"
}

for model in kov3g kov3d tolk; do
    case $model in
    kov3g) tabs="input output update info" ;;
    *) tabs="video audio update info" ;;
    esac
    n=0
    for tab in $tabs; do
        shot "$model" "$n" "$model-$tab"
        n=$((n + 1))
    done
done
shot blank 0 blank-update
shot blank 1 blank-info
