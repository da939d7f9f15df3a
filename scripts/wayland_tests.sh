#!/usr/bin/env bash
# Runs the program natively on Wayland and checks what a user sees there. The compositor is
# weston, nested with its X11 backend inside a virtual X server of its own so that xdotool
# can type and click into it, and screenshots of that X server show weston's screen. Weston
# gets its own runtime directory and socket and no XWayland, so it never takes a display that
# anything else uses; the program sees WAYLAND_DISPLAY and no DISPLAY.
#   scripts/wayland_tests.sh [program]     (without one: builds build/app/led-matrix)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/display_lib.sh"

if [ $# -ge 1 ]; then
    program="$1"
else
    source "$here/scripts/setup.sh"
    install_dependencies
    configure_and_build "$here/build" -DLED_BUILD_TESTS=OFF -DLED_BUILD_BENCH=OFF
    program="$here/build/app/led-matrix"
fi
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
for tool in Xvfb weston xdotool wl-copy wl-paste import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done
expected_lamps="$here/tests/wayland/sample_text_lamps.txt"

# Geometry of weston's screen, and of the window's parts relative to the top-left corner of
# the sky-blue group box that holds the lamps (GroupBox2), which is how the window is found
# wherever the compositor put it.
screen_width=1680
screen_height=900
group_box_size="1369x145"
lamps_offset_x=18   # left edge of column 1
lamps_offset_y=26   # top edge of row 1
memo1_x=460         # the middle of Memo1
memo1_y=-228
lamp_panel_x=600    # a spot in the group box below the lamps, where a click does nothing
lamp_panel_y=130

work="$(mktemp -d)"
background=()
program_pid=""
cleanup() {
    local pid
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "${failures:-0}" -eq 0 ]; then rm -rf "$work"; else echo "Screenshots and logs kept in $work"; fi
}
trap cleanup EXIT

# The virtual X server, on a display number it picks itself.
start_xvfb "${screen_width}x${screen_height}" "$work" || exit 1
background+=("$xvfb_pid")

# Weston inside it, full screen, with its own runtime directory and socket.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
socket="led-wayland-$$"
env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" \
    weston --backend=x11-backend.so --use-pixman --no-config --socket="$socket" \
        --width="$screen_width" --height="$screen_height" --idle-time=0 \
        >"$work/weston.log" 2>&1 &
background+=($!)
weston_window=""
weston_ready() {
    [ -S "$runtime/$socket" ] || return 1
    weston_window="$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1)"
    [ -n "$weston_window" ]
}
wait_for 30 weston_ready || { echo "weston did not start" >&2; cat "$work/weston.log" >&2; exit 1; }
# Keys go to weston's window; weston hands them to the window it has activated.
timeout 10 xdotool windowfocus --sync "$weston_window" 2>/dev/null || xdotool windowfocus "$weston_window"

wayland_env=(env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET
             XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland)

shot="$work/screen.png"
take_screenshot() { import -window root "$shot"; }

# Finds the window on screen: sets box_x and box_y to the top-left corner of the lamps'
# group box; fails while the window is not (fully) shown.
box_x=0
box_y=0
# The group box is the largest sky-blue area on the screen; other sky-blue pixels (the
# window icon in the title bar) are left out by measuring only around it.
find_window() {
    take_screenshot || return 1
    local largest x y w h found
    largest="$(convert "$shot" -fill black +opaque '#A6CAF0' -fill white -opaque '#A6CAF0' \
        -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
        awk '$NF == "srgb(255,255,255)" && $4 > most { most = $4; box = $2 } END { print box }')"
    [ -n "$largest" ] || return 1
    IFS='x+' read -r w h x y <<<"$largest"
    x=$((x > 4 ? x - 4 : 0)) y=$((y > 4 ? y - 4 : 0))
    found="$(convert "$shot" -crop "$((w + 8))x$((h + 8))+$x+$y" +repage \
        -fill black +opaque '#A6CAF0' -fill white -opaque '#A6CAF0' -format '%@' info: 2>/dev/null)"
    [ "${found%%+*}" = "$group_box_size" ] || return 1
    found="${found#*+}"
    box_x=$((x + ${found%%+*}))
    box_y=$((y + ${found#*+}))
}

# The lamps in the last screenshot, one line per row: '#' lit red, '.' off (silver), '?'
# anything else. Reads the centre pixel of each lamp: the 1326 x 91 pixels from the top-left
# corner of lamp (1, 1) sampled down to 102 x 7 pick pixel (13 c + 6, 13 r + 6).
read_lamps() {
    convert "$shot" -crop "1326x91+$(( box_x + lamps_offset_x ))+$(( box_y + lamps_offset_y ))" +repage \
        -sample '102x7!' txt:- |
    awk 'NR > 1 {
             split($1, xy, /[,:]/); colour = substr($3, 1, 7)
             cell[xy[2], xy[1]] = colour == "#FF0000" ? "#" : colour == "#C0C0C0" ? "." : "?"
         }
         END { for (r = 0; r < 7; r++) { line = ""; for (c = 0; c < 102; c++) line = line cell[r, c]; print line } }'
}
lamps_show_sample_text() {
    take_screenshot && read_lamps >"$work/lamps.txt" && cmp -s "$work/lamps.txt" "$expected_lamps"
}

# Moves weston's pointer to (x, y) on its screen and clicks. Weston's X11 backend moves its
# pointer by the distance the X pointer moved, so the pointer is first pushed into the top-left
# corner, where both agree.
click_at() {
    xdotool mousemove $(( screen_width - 1 )) $(( screen_height - 1 )) mousemove 0 0
    click_screen "$1" "$2"
}

program_exited() { ! kill -0 "$program_pid" 2>/dev/null; }

# Starts the program on Wayland only and waits until its window is shown.
start_program() {
    "${wayland_env[@]}" "$program" >"$work/$1.out" 2>"$work/$1.err" &
    program_pid=$!
    shown_or_gone() { program_exited || find_window; }
    if ! wait_for 30 shown_or_gone || program_exited; then
        local status=0
        if program_exited; then wait "$program_pid" || status=$?; echo "  the program ended with status $status before its window appeared"; fi
        program_pid=""
        echo "  the window did not appear; the program's stderr:"
        sed 's/^/    /' "$work/$1.err"
        return 1
    fi
    # A moment for the compositor to hand the new window the keyboard.
    sleep 0.5
}

# Closes the window with Alt+C and checks that the program ends with status 0 and printed
# nothing on stderr.
close_with_alt_c() {
    local status=0
    xdotool key alt+c
    if ! wait_for 20 program_exited; then
        echo "  Alt+C did not end the program"
        return 1
    fi
    wait "$program_pid" || status=$?
    program_pid=""
    if [ "$status" -ne 0 ]; then
        echo "  exit status $status after Alt+C, expected 0"
        return 1
    fi
    if [ -s "$work/$1.err" ]; then
        echo "  the program wrote to stderr:"
        sed 's/^/    /' "$work/$1.err"
        return 1
    fi
}

# Start-up with WAYLAND_DISPLAY only and no warning, the road by Enter three times with the
# lamps read off the screen, Alt+C with status 0.
road_by_enter() {
    start_program road || return 1
    if [ -s "$work/road.err" ]; then
        echo "  warnings at start-up:"
        sed 's/^/    /' "$work/road.err"
        return 1
    fi
    if ! road_by_enter_keys 20 lamps_show_sample_text; then
        echo "  the lamps do not show the sample text; seen:"
        sed 's/^/    /' "$work/lamps.txt"
        cp "$shot" "$work/road.png"
        return 1
    fi
    close_with_alt_c road
}

# Ctrl+V in Memo1 while nothing was ever copied in this session: nothing happens, and the
# program still closes normally afterwards.
paste_from_empty_clipboard() {
    start_program empty || return 1
    click_at $(( box_x + memo1_x )) $(( box_y + memo1_y ))
    sleep 0.3
    xdotool key ctrl+v
    sleep 0.5
    if program_exited; then
        local status=0
        wait "$program_pid" || status=$?
        program_pid=""
        echo "  the program ended on Ctrl+V with status $status"
        return 1
    fi
    close_with_alt_c empty
}

# Text copied by another program (wl-copy) is pasted into Memo1 with Ctrl+V; copied back out
# of Memo1 with Ctrl+C, it reads the same in another program (wl-paste).
paste_from_other_program() {
    local text="Grüße aus Wayland: 42 € für \"alle\""
    start_program other || return 1
    "${wayland_env[@]}" wl-copy --foreground "$text" >"$work/wl-copy.log" 2>&1 &
    local copier=$!
    background+=("$copier")
    clipboard_holds_text() { [ "$("${wayland_env[@]}" timeout 5 wl-paste --no-newline 2>/dev/null)" = "$text" ]; }
    if ! wait_for 20 clipboard_holds_text; then
        echo "  wl-copy did not take the clipboard"
        return 1
    fi
    click_at $(( box_x + memo1_x )) $(( box_y + memo1_y ))
    sleep 0.3
    xdotool key ctrl+a ctrl+v
    sleep 0.5
    xdotool key ctrl+a ctrl+c
    # wl-copy ends once another program owns the clipboard.
    copier_done() { ! kill -0 "$copier" 2>/dev/null; }
    if ! wait_for 20 copier_done; then
        echo "  Ctrl+C in Memo1 did not take the clipboard"
        return 1
    fi
    local seen
    seen="$("${wayland_env[@]}" timeout 10 wl-paste --no-newline 2>/dev/null || true)"
    if [ "$seen" != "$text" ]; then
        echo "  Memo1 holds \"$seen\" after the paste, expected \"$text\""
        return 1
    fi
    click_at $(( box_x + lamp_panel_x )) $(( box_y + lamp_panel_y ))
    sleep 0.3
    close_with_alt_c other
}

failures=0
run() {
    local name="$1" started status=0
    started=$(date +%s)
    "$2" || status=$?
    if [ "$status" -eq 0 ]; then
        echo "ok      $name ($(( $(date +%s) - started )) s)"
    else
        echo "FAILED  $name"
        failures=$(( failures + 1 ))
        if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true; fi
        program_pid=""
    fi
}

echo "weston on $DISPLAY, socket $socket"
run "start-up on Wayland only, road by Enter x 3, lamps on screen, Alt+C" road_by_enter
# Before anything in this session has copied text.
run "Ctrl+V in Memo1 with an empty clipboard" paste_from_empty_clipboard
run "Ctrl+V of text copied by another program" paste_from_other_program

[ "$failures" -eq 0 ] || { echo "$failures Wayland check(s) failed"; exit 1; }
echo "All Wayland checks ok."
