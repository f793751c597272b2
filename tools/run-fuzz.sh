#!/bin/sh
# Runs every fuzz target of build directory $1 for $2 seconds on its corpus and prints the
# executions of each; a crash keeps its input under $1/artifacts and fails the run.
set -e
build=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
mkdir -p "$build/artifacts"
for target in response connect module_type_xml assembly_xml settings sim_frame; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    # Seeds: real frames and files kept in the repository, and the shipped release files.
    [ -d "$root/fuzz/seeds/$target" ] && cp -n "$root/fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true
    case $target in
    module_type_xml) find "$root/data/types" -name '*.xml' ! -name assembly.xml -exec cp -n {} "$corpus"/ \; ;;
    assembly_xml) for f in "$root"/data/types/*/assembly.xml; do cp -n "$f" "$corpus/$(basename "$(dirname "$f")").xml"; done ;;
    esac
    log="$build/$target.log"
    if "$build/fuzz_$target" "$corpus" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
        -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1; then
        result=ok
    else
        result=FAILED
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: $result, ${runs:-?} executions in ${seconds} s (log $log)"
done
exit $status
