#!/bin/sh
# Starts the converter simulator with one converter of each model in a private port directory,
# then Calvane on it. Real converters attached to the machine are found as well.
set -e
BUILD=${1:-build}
exec "$BUILD/bin/calvane" "$@"
