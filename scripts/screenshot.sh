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

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1680x760x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$program_pid" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
window=""
for _ in $(seq 100); do
    window="$(xdotool search --name '35-DOT LED-Lauflicht-Matrix' 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5
# The focus starts on "Eingabetext bereinigen"; Enter walks the road from there.
for _ in 1 2 3; do xdotool key --window "$window" Return; sleep 0.3; done
sleep 0.3
import -window root -crop 1441x532+209+194 +repage "$out"
echo "screenshot: $out"
