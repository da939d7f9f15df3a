#!/usr/bin/env bash
# Runs a benchmark program on a real X server: a fresh Xvfb of 3840 x 2400 pixels (which holds
# the designed window up to QT_SCALE_FACTOR 2), no window manager, the xcb platform; the
# program's child processes run there too. The arguments after the program are its own:
#   scripts/bench_x11.sh build-test/bench/window/window_bench --benchmark_filter=running_light
# Pin it for figures, e.g. `taskset -c 12-14 scripts/bench_x11.sh ...`.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/display_lib.sh"
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2; exit 2; }
dir="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
start_xvfb 3840x2400 "$dir"
mkdir -m 700 "$dir/runtime"
XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=xcb "$@"
