#!/usr/bin/env bash
# Makes the animated picture of the running light from the window's own frames:
#   scripts/running_light_gif.sh [output.gif]
# running_light_frames (built with the benchmarks) walks the road with the window's sample
# text by its buttons on the offscreen platform, sets the clock time to LED_GIF_CLOCK_MS
# (100) and writes LED_GIF_FRAMES (80) frames of the lamps' group box, one running-light step
# each; every frame is shown for exactly one clock time, and the picture loops.
# Needs the packages imagemagick and gifsicle, and a build with the benchmarks (./test.sh
# builds build-test).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/docs/running-light.gif}"
tool="${LED_FRAMES_TOOL:-$here/build-test/bench/window/running_light_frames}"
frames="${LED_GIF_FRAMES:-80}"
clock_ms="${LED_GIF_CLOCK_MS:-100}"
[ -x "$tool" ] || { echo "no frame tool at $tool: run ./test.sh --quick or set LED_FRAMES_TOOL" >&2; exit 1; }
for tool_name in convert gifsicle; do
    command -v "$tool_name" >/dev/null || { echo "missing $tool_name: apt-get install imagemagick gifsicle" >&2; exit 1; }
done
# A GIF counts its delays in hundredths of a second.
(( clock_ms % 10 == 0 )) || { echo "LED_GIF_CLOCK_MS must be a multiple of 10" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$tool" "$work" "$frames" "$clock_ms" >/dev/null

# Few colours (silver, red, sky blue, black, grey anti-aliasing): a small palette keeps the
# picture small; gifsicle then stores only what changes between frames.
convert -delay "$((clock_ms / 10))" "$work"/frame*.png -loop 0 +dither -colors 32 +map "$work/raw.gif"
gifsicle -O3 "$work/raw.gif" -o "$out"
delays="$(gifsicle --info "$out" | grep -o 'delay [0-9.]*s' | sort | uniq -c)"
echo "running light: $out, $frames frames of $clock_ms ms, $(stat -c %s "$out") bytes; delays:"
echo "$delays"
