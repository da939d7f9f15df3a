#!/usr/bin/env bash
# Makes the animated picture of the running light under a virtual X server:
#   scripts/running_light_gif.sh [output.gif]
# The window walks the road with its sample text by Enter, the clock time is set to about
# 100 ms, a click on "Lauflicht starten" starts the running light, and the lamps' group box
# is captured for LED_GIF_SECONDS (8) seconds; each frame keeps the time it was on screen,
# and the picture loops.
# Needs the packages xvfb, xdotool, imagemagick and gifsicle, and a built program (./run.sh
# builds it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/docs/running-light.gif}"
program="${LED_PROGRAM:-$here/build/app/led-matrix}"
seconds="${LED_GIF_SECONDS:-8}"
[ -x "$program" ] || { echo "no program at $program: run ./run.sh or set LED_PROGRAM" >&2; exit 1; }
for tool in Xvfb xdotool import convert gifsicle; do
    command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install xvfb xdotool imagemagick gifsicle" >&2; exit 1; }
done

work="$(mktemp -d)"
source "$here/scripts/xvfb_window.sh"
trap 'cleanup_program_under_xvfb; rm -rf "$work"' EXIT
start_program_under_xvfb 1680x760

# Without a window manager the client area sits at the designed 209, 194. In it: the lamps'
# group box at 16, 336 (1369 x 145), the clock-time scroll bar at 960, 160 (193 x 17).
origin_x=209 origin_y=194
box="1369x145+$((origin_x + 16))+$((origin_y + 336))"

# The focus starts on "Eingabetext bereinigen"; Enter walks the road to "Lauflicht starten".
for _ in 1 2 3; do xdotool key --window "$window" Return 2>/dev/null; sleep 0.3; done
# The clock time: the scroll bar's thumb dragged 13 pixels from 10, about 7.2 ms a pixel.
bar_x=$((origin_x + 960)) bar_y=$((origin_y + 160 + 8))
xdotool mousemove "$((bar_x + 22))" "$bar_y" mousedown 1
sleep 0.1
xdotool mousemove "$((bar_x + 22 + ${LED_GIF_DRAG:-13}))" "$bar_y"
sleep 0.1
xdotool mouseup 1
sleep 0.2
# The dragged thumb has the focus now, so the start button is clicked.
xdotool mousemove "$((origin_x + 16 + 1208 + 76))" "$((origin_y + 16 + 112 + 12))" click 1
start=$(date +%s%N)
frames=0
while [ $(( ($(date +%s%N) - start) / 1000000 )) -lt $((seconds * 1000)) ]; do
    t=$(date +%s%N)
    import -window root -crop "$box" +repage "$work/f$(printf %04d "$frames").png"
    echo "$t" >>"$work/times"
    frames=$((frames + 1))
done
end=$(date +%s%N)
cleanup_program_under_xvfb
echo "$end" >>"$work/times"

# Each frame stays for the time until the next capture, in hundredths of a second.
args=()
i=0
previous=""
while read -r t; do
    if [ -n "$previous" ]; then
        delay=$(( (t - previous + 5000000) / 10000000 ))
        args+=(-delay "$delay" "$work/f$(printf %04d "$i").png")
        i=$((i + 1))
    fi
    previous="$t"
done <"$work/times"
# Few colours (silver, red, sky blue, black, grey anti-aliasing): a small palette keeps the
# picture small; gifsicle then stores only what changes between frames.
convert "${args[@]}" -loop 0 +dither -colors 32 +map "$work/raw.gif"
gifsicle -O3 "$work/raw.gif" -o "$out"
echo "running light: $out, $frames frames in $seconds s, $(stat -c %s "$out") bytes"
