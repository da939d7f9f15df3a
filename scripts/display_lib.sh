# Sourced by the scripts that run the program on a display of its own: the real-X stage, the
# accessibility-bus stage, the Wayland checks, the package check and the picture scripts.
# It starts a virtual X server on a display number the server picks itself and a window
# manager on it, waits for commands and windows, clicks, and walks the road by Enter.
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

# start_xvfb WIDTHxHEIGHT DIR: an Xvfb of that screen size on a display it picks itself
# (-displayfd), its log in DIR/xvfb.log; exports DISPLAY and sets xvfb_pid. Status 1, with the
# log on stderr, when it is not up within 20 s.
start_xvfb() {
    local size="$1" dir="$2"
    local out="$dir/displayfd"
    : >"$out"
    Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset >"$out" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    if ! wait_for 20 grep -q '^[0-9]' "$out"; then
        echo "Xvfb did not start" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$out")"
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

# click_screen X Y [BUTTON]: moves the pointer to X, Y of the screen and clicks BUTTON (1).
click_screen() {
    xdotool mousemove "$1" "$2" click "${3:-1}"
}

# road_by_enter_keys SECONDS CHECK...: Enter three times (clean, generate, transfer, the
# step each opens having the focus), then waits up to SECONDS for CHECK to see the lamps.
road_by_enter_keys() {
    local seconds="$1"; shift
    xdotool key --delay 300 Return Return Return
    wait_for "$seconds" "$@"
}
