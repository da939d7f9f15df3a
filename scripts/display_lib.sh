# Sourced by the scripts that run the program on a display of its own: the real-X stage, the
# accessibility-bus stage, the Wayland checks, the package check and the picture scripts.
# It starts a virtual X server on a free display number (the first free one, or the first
# free one from LED_DISPLAY_FIRST up when that is set) and a window manager on it, waits for
# commands, windows and the keyboard focus, clicks, and walks the road by Enter.
# Every function reports failure by its status and leaves the process ids it started in
# xvfb_pid and wm_pid, so that the caller ends them in its own order.

display_title_regex='^35-DOT LED-Lauflicht-Matrix$'

# wait_for SECONDS COMMAND...: runs the command every 0.05 s, its output discarded, until it
# succeeds; status 1 after SECONDS.
wait_for() {
    local seconds="$1"; shift
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# start_xvfb WIDTHxHEIGHT DIR: an Xvfb of that screen size, its log in DIR/xvfb.log; exports
# DISPLAY and sets xvfb_pid. Status 1, with the log on stderr, when it is not up within 20 s.
# Without LED_DISPLAY_FIRST the server takes the first free display number itself
# (-displayfd). With LED_DISPLAY_FIRST=N the display is the first free one from N up: a
# number whose lock file or socket exists is passed over, and one that another server took
# meanwhile (the new server then ends at once) is retried with the next number.
start_xvfb() {
    local size="$1" dir="$2"
    local first="${LED_DISPLAY_FIRST:-}" n
    if [ -z "$first" ]; then
        launch_xvfb "$size" "$dir"
        return
    fi
    if ! [[ "$first" =~ ^[0-9]+$ ]]; then
        echo "LED_DISPLAY_FIRST must be a display number, not '$first'" >&2
        return 1
    fi
    for (( n = first; n < first + 100; n++ )); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        launch_xvfb "$size" "$dir" ":$n"
        case $? in
            0) return 0 ;;
            3) ;;  # taken meanwhile: the next number
            *) return 1 ;;
        esac
    done
    echo "no free display from :$first to :$((first + 99))" >&2
    return 1
}

# launch_xvfb WIDTHxHEIGHT DIR [:N]: starts Xvfb (on display N, or the first free one) and
# waits until it reports its display number. Status 3 when display N was taken (the server
# ended saying another one runs there), 1 on any other failure.
launch_xvfb() {
    local size="$1" dir="$2" display=("${@:3}")
    local out="$dir/displayfd"
    : >"$out"
    Xvfb "${display[@]}" -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset >"$out" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    xvfb_up_or_gone() { grep -q '^[0-9]' "$out" || ! kill -0 "$xvfb_pid"; }
    if wait_for 20 xvfb_up_or_gone && grep -q '^[0-9]' "$out"; then
        export DISPLAY=":$(head -n1 "$out")"
        return 0
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        wait "$xvfb_pid" 2>/dev/null
        if [ "${#display[@]}" -gt 0 ] && grep -q -e 'already running' -e 'already active' "$dir/xvfb.log"; then
            xvfb_pid=""
            return 3
        fi
    fi
    echo "Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    return 1
}

# Whether the root window has children: twm's own windows, once it is up.
root_has_children() { xwininfo -root -children | grep -Eq '^ +[1-9][0-9]* child'; }

# start_wm none|openbox|twm DIR: the window manager on DISPLAY, its log in DIR/wm.log; sets
# wm_pid (empty for none) and waits up to 20 s until it manages the screen.
start_wm() {
    local dir="$2"
    wm_pid=""
    case "$1" in
        none) ;;
        openbox)
            openbox --sm-disable >"$dir/wm.log" 2>&1 &
            wm_pid=$!
            wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ;;
        twm)
            # twm publishes no _NET_FRAME_EXTENTS (no EWMH at all). It is ready once it has
            # made its own windows (menus, icon manager) on the fresh screen.
            twm >"$dir/wm.log" 2>&1 &
            wm_pid=$!
            wait_for 20 root_has_children ;;
        *) echo "start_wm: unknown window manager '$1'" >&2; return 2 ;;
    esac
}

# find_program_window PID [SECONDS]: waits (20 s unless told) for the visible window with
# the program's title while the process PID lives; sets win. Status 1 when none appeared.
find_program_window() {
    local pid="$1" seconds="${2:-20}"
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    win=""
    while [ -z "$win" ] && [ "$(date +%s%N)" -lt "$deadline" ]; do
        win="$(xdotool search --onlyvisible --name "$display_title_regex" 2>/dev/null | head -n1)"
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$win" ]
}

# window_has_focus WINDOW: whether the keyboard focus is in that top-level window (the one
# xdotool search finds), so that the next key goes there.
window_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# click_screen X Y [BUTTON]: moves the pointer to X, Y of the screen and clicks BUTTON (1).
click_screen() {
    xdotool mousemove "$1" "$2" click "${3:-1}"
}

# road_by_enter_keys SECONDS CHECK...: Enter three times (clean, generate, transfer, the
# step each opens having the focus), then waits up to SECONDS for CHECK to see the lamps.
# The program takes its keys in order and each step gives the focus on within its handler,
# so the keys need no pause between them.
road_by_enter_keys() {
    local seconds="$1"; shift
    xdotool key Return Return Return
    wait_for "$seconds" "$@"
}
