#!/usr/bin/env bash
# Takes a screenshot of the window after a full road (clean, generate, transfer, all by
# Enter) under a virtual X server: scripts/screenshot.sh [output.png]
# Needs the packages xvfb, xdotool and imagemagick, and a built program (./run.sh builds it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/docs/screenshot.png}"
program="${LED_PROGRAM:-$here/build/app/led-matrix}"
[ -x "$program" ] || { echo "no program at $program: run ./run.sh or set LED_PROGRAM" >&2; exit 1; }
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install xvfb xdotool imagemagick" >&2; exit 1; }
done

work="$(mktemp -d)"
source "$here/scripts/xvfb_window.sh"
trap 'cleanup_program_under_xvfb; rm -rf "$work"' EXIT
start_program_under_xvfb 1680x760

# The focus starts on "Eingabetext bereinigen"; Enter walks the road from there.
for _ in 1 2 3; do xdotool key --window "$window" Return; sleep 0.3; done
sleep 0.3
source "$here/scripts/form_geometry.sh"
read -r x y w h < <(form_geometry Form1)
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "screenshot: $out"
