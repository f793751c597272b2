#!/bin/sh
# Screenshots of every pane and tab of the real program against the simulator, under Xvfb at
# 96 dpi: docs/images/<model>-<tab>.png for the README. LANGUAGE=de makes the German window
# (for checking that no text is clipped: make-screenshots.sh build /tmp/shots-de).
# THEME=dark gives the window a dark palette as a desktop's dark theme does (Qt's qt6ct platform
# theme with its "darker" colour scheme): docs/images/dark/. SCALE=2 shows the window as on a
# high-density screen (QT_SCALE_FACTOR), for checking that pictures are drawn sharp.
# Needs Xvfb, ImageMagick's import and qt6ct (tools/install-deps.sh installs them).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$here/build}" && pwd)
THEME=${THEME:-light}
SCALE=${SCALE:-1}
if [ "$THEME" = dark ]; then
    OUT=${2:-$here/docs/images/dark}
    export QT_QPA_PLATFORMTHEME=qt6ct
else
    OUT=${2:-$here/docs/images}
fi
export QT_SCALE_FACTOR="$SCALE"
# The window, its menu bar and the title the screenshot leaves out, at the scale shown.
CROP="$((720 * SCALE))x$((700 * SCALE))+0+0"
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
Xvfb -displayfd 3 -screen 0 $((1280 * SCALE))x$((1024 * SCALE))x24 -dpi 96 -br -nolisten tcp 3>"$work/display" 2>/dev/null &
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
    mkdir -p "$home/.config/qt6ct"
    printf '[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\nstyle=Fusion\n' \
        >"$home/.config/qt6ct/qt6ct.conf"
    "$BUILD/bin/calvane-sim" --dir "$ports" --module "$1" &
    SIM=$!
    i=0
    while [ ! -e "$ports/$1" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    HOME="$home" XDG_CONFIG_HOME="$home/.config" CALVANE_SYSTEM_PORTS=0 CALVANE_PORT_DIR="$ports" \
        "$BUILD/bin/calvane" -u 2>"$work/log" &
    APP=$!
    # Discovery, connection and two status refreshes.
    sleep 4
    import -window root -crop "$CROP" +repage -trim +repage "$OUT/$3.png"
    kill "$APP" "$SIM"
    wait "$APP" "$SIM" 2>/dev/null || true
    APP=""
    SIM=""
    rm -rf "$ports"
    echo "make-screenshots: $OUT/$3.png"
}

# MODELS="kov3d" makes the shots of some models only.
for model in ${MODELS:-kov3g kov3d tolk blank}; do
    case $model in
    kov3g) tabs="input output update info" ;;
    blank) tabs="update info" ;;
    *) tabs="video audio update info" ;;
    esac
    n=0
    for tab in $tabs; do
        shot "$model" "$n" "$model-$tab"
        n=$((n + 1))
    done
done
