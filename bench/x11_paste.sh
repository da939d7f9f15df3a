#!/usr/bin/env bash
# A large paste from another X11 program (xclip) into Memo1 against the transport alone
# (`xclip -o` of the same text into /dev/null), under Xvfb on a screen that holds the window,
# the program pinned to cores 12-14. The paste is timed from Ctrl+V until the window, its
# input held meanwhile, has taken the Alt+C typed right after it and unmapped (the text is
# then in Memo1 and laid out as far as Qt lays it out before a paint). Each size is pasted
# into a fresh program, best of three; the ratio to `xclip -o` is printed in the same run.
#   bench/x11_paste.sh [build-dir] [MB ...]          default: build-test, 10 and 100 MB
#   LED_PASTE_PROFILE=1 bench/x11_paste.sh ...       also a perf profile of the largest paste
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/display_lib.sh"
build="${1:-$here/build-test}"
shift || true
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(10 100)
program="$build/app/led-matrix"
probe="$build/tests/x11/window_probe"
[ -x "$program" ] && [ -x "$probe" ] || { echo "build $build first"; exit 1; }
work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work/runtime"; mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid="" app_pid="" copier=""
trap 'kill $app_pid $copier $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb 1920x1080 "$work" || exit 1
read -r _ memo_x memo_y < <("$probe" places 2>/dev/null | grep '^Memo1 ')
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
owned_by_xclip() { [ "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null | tr '\n' ' ')" = "TARGETS UTF8_STRING " ]; }
unmapped() { ! xwininfo -id "$win" 2>/dev/null | grep -q IsViewable; }

# One paste of the file into a fresh program; prints its milliseconds.
paste_once() {
    local file="$1" perf="${2:-}"
    taskset -c 12-14 "$program" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    find_program_window "$app_pid" || { echo "no window" >&2; return 1; }
    local cx cy
    read -r cx cy < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xdotool windowfocus --sync "$win"
    click_screen $((cx + memo_x)) $((cy + memo_y))
    local recorder=""
    if [ -n "$perf" ]; then
        perf record -g -o "$work/perf.data" -p "$app_pid" >/dev/null 2>&1 &
        recorder=$!
        sleep 1
    fi
    local started; started=$(now_ms)
    xdotool key ctrl+a ctrl+v alt+c
    wait_for 300 unmapped
    local took=$(( $(now_ms) - started ))
    [ -n "$recorder" ] && { kill -INT "$recorder"; wait "$recorder" 2>/dev/null; }
    wait "$app_pid" 2>/dev/null; app_pid=""
    echo "$took"
}

best_of_three() {
    local best="" t
    for _ in 1 2 3; do
        t="$("$@")" || return 1
        [ -z "$best" ] || [ "$t" -lt "$best" ] && best="$t"
    done
    echo "$best"
}

xclip_once() {
    local started; started=$(now_ms)
    taskset -c 12-14 xclip -o -selection clipboard >/dev/null
    echo $(( $(now_ms) - started ))
}

printf '%-8s %12s %12s %8s\n' size "xclip -o ms" "paste ms" ratio
for mb in "${sizes[@]}"; do
    /usr/bin/python3 -c "
import sys
line = 'Lauf Licht, ein Text von Zeile zu Zeile, Gr\u00fc\u00dfe \u00c4\u00d6\u00dc.\n'
sys.stdout.write(line * ($mb * 10**6 // len(line.encode())))" >"$work/text.txt"
    xclip -selection clipboard -i -quiet "$work/text.txt" >/dev/null 2>&1 &
    copier=$!
    wait_for 10 owned_by_xclip || { echo "xclip does not own the clipboard"; exit 1; }
    transport="$(best_of_three xclip_once)"
    pasted="$(best_of_three paste_once "$work/text.txt")" || exit 1
    printf '%-8s %12s %12s %8s\n' "${mb}MB" "$transport" "$pasted" "$(awk -v a="$pasted" -v b="$transport" 'BEGIN {printf "%.1fx", a / b}')"
    last_file="$work/text.txt"
    if [ -n "${LED_PASTE_PROFILE:-}" ] && [ "$mb" = "${sizes[-1]}" ]; then
        paste_once "$work/text.txt" perf >/dev/null
        echo "Profile of the ${mb} MB paste (self time, by library, then the top symbols):"
        perf report -i "$work/perf.data" --no-children --sort dso --stdio 2>/dev/null | grep -E '^ +[0-9]' | head -8
        perf report -i "$work/perf.data" --no-children --sort dso,symbol --stdio 2>/dev/null | grep -E '^ +[0-9]' | head -25
    fi
    kill "$copier" 2>/dev/null; wait "$copier" 2>/dev/null; copier=""
done
