#!/bin/sh
# Starts the converter simulator with one converter of each model in a private port directory,
# then Calvane on it. Only the simulator's ports are probed: CALVANE_SYSTEM_PORTS=1 in the
# environment asks for the machine's own USB serial devices as well.
# Extra arguments go to Calvane (for example the run-mode switch: make run ARGS=-m).
set -e
# Probing raises DTR and sends bytes to whatever sits on a port; the demo needs none of that.
CALVANE_SYSTEM_PORTS=${CALVANE_SYSTEM_PORTS:-0}
export CALVANE_SYSTEM_PORTS
BUILD=${1:-build}
shift || true
BIN="$BUILD/bin"
PORTDIR=$(mktemp -d "${TMPDIR:-/tmp}/calvane-ports.XXXXXX")
# What the simulated converters store survives from one demo to the next, as on real hardware.
STATEDIR="$BUILD/demo-state"
mkdir -p "$STATEDIR"

# The links are listed by name and the first one is selected: the blank module's link sorts
# after the real models, so that a new user first sees a converter of a known model.
"$BIN/calvane-sim" --dir "$PORTDIR" \
    --module "kov3g,state=$STATEDIR/kov3g.json" \
    --module "kov3d,state=$STATEDIR/kov3d.json" \
    --module "tolk,state=$STATEDIR/tolk.json" \
    --module "blank,link=unconfigured,state=$STATEDIR/blank.json" &
SIM=$!
cleanup() { kill "$SIM" 2>/dev/null || true; wait "$SIM" 2>/dev/null || true; rm -rf "$PORTDIR"; }
trap cleanup EXIT INT TERM

i=0
while [ "$(ls "$PORTDIR" 2>/dev/null | wc -l)" -lt 4 ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
echo "Simulated converters in $PORTDIR (control channel: $PORTDIR/.control)"

if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display found: starting Calvane under xvfb-run (nothing will be visible)."
    CALVANE_PORT_DIR="$PORTDIR" xvfb-run -a "$BIN/calvane" "$@"
else
    CALVANE_PORT_DIR="$PORTDIR" "$BIN/calvane" "$@"
fi
