#!/usr/bin/env bash
# The program on a real X server: every case starts its own Xvfb (display number chosen by
# Xvfb itself), with openbox or twm where the case needs a window manager, drives the program
# with real input events (xdotool) and checks how it ends, what it pasted, where its frame
# is and what its lamps show on a screenshot; on smaller screens also where the focused
# control is, read over the accessibility bus.
#   scripts/x11_tests.sh [build-dir] [sanitized-build-dir]
# build-dir defaults to build-test; with a sanitized build dir, its program is also run once.
# LED_X11_ONLY=REGEX runs the cases whose names match; LED_X11_TRACE=1 traces every step.
set -uo pipefail
[ -n "${LED_X11_TRACE:-}" ] && { PS4='+ $(date +%s.%N | cut -c7-14) '; set -x; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/display_lib.sh"
source "$here/scripts/form_geometry.sh"
build="${1:-$here/build-test}"
sanitized="${2:-}"
program="$build/app/led-matrix"
probe="$build/tests/x11/window_probe"
owner="$here/tests/x11/hostile_owner.py"
selection="$here/tests/x11/selection_wait.py"
for tool in Xvfb xdotool xwininfo xprop xclip import openbox twm dbus-daemon prlimit /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing tool: $tool (scripts/setup.sh installs it)"; exit 1; }
done
[ -x "$program" ] && [ -x "$probe" ] || { echo "build $build first (program and tests/x11/window_probe)"; exit 1; }

work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work/runtime"; mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME="$work/home"; mkdir "$HOME"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
xvfb_pid="" wm_pid="" app_pid="" helper_pids=()
screen_size=1920x1080 expected_outer=""
failures=0 passes=0


# Places of the controls in the client area, from the real window's layout.
declare -A place_x place_y
while read -r name x y; do place_x[$name]=$x; place_y[$name]=$y; done < <("$probe" places 2>/dev/null)

log() { printf '    %s\n' "$*"; }
fail() { echo "FAIL: $case_name: $*"; failures=$((failures + 1)); case_failed=true; }

start_x() {
    start_xvfb "$screen_size" "$work" || exit 1
}

stop_all() {
    local pid
    for pid in "$app_pid" "${helper_pids[@]}" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    done
    app_pid="" wm_pid="" xvfb_pid="" helper_pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT

# Starts the program and waits for its window to be shown: sets app_pid and win.
start_app() {
    "$program" >"$work/app.out" 2>"$work/app.err" &
    wait_for_window "$!"
}

# Waits for the window of the program with the given process id: sets app_pid and win.
wait_for_window() {
    app_pid="$1"
    find_program_window "$app_pid" || { fail "no window appeared"; return 1; }
    # Under a window manager the window is ready once it is framed and fitted.
    [ "$wm" = none ] || wait_for 10 outer_is "${expected_outer:-$designed_outer}" || true
}
outer_is() { [ "$(outer_geometry "$win")" = "$1" ]; }
designed_outer="$(form_geometry Form1)"
# The client area must hold Panel1 at its place, with the margin left and above it.
read -r panel_x panel_y panel_w panel_h < <(form_geometry Panel1)
panel_extent_w=$((panel_x + panel_w)) panel_extent_h=$((panel_y + panel_h))

app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }

# Waits for the program to end and sets exit_status (124 if it had to be killed).
wait_exit() {
    local seconds="${1:-15}"
    if ! wait_for "$seconds" app_gone; then
        log "the program is still up after $seconds s; window $win, $(display_state)"
        kill -KILL "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=""
        exit_status=124; return
    fi
    wait "$app_pid"; exit_status=$?
    app_pid=""
}

expect_exit() {
    local expected="$1"
    wait_exit "${2:-15}"
    if [ "$exit_status" != "$expected" ]; then
        fail "exit status $exit_status, expected $expected"
        [ -s "$work/app.err" ] && sed 's/^/    stderr: /' "$work/app.err" | head -20
    fi
}

# Alt+C closes the window: the program ends with status 0 and wrote nothing on stderr.
close_quietly() {
    xdotool key alt+c
    expect_exit 0
    [ ! -s "$work/app.err" ] || { fail "stderr:"; sed 's/^/    /' "$work/app.err" | head -5; }
}

# Client area of the window on the screen: "x y width height".
client_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}

# Outer geometry of the window: its top-level frame (the ancestor just below the root, or the
# window itself without a window manager) with its border, "x y width height"; like X11's own
# geometry, x and y are the outer corner of the border (xwininfo reports them so).
outer_geometry() {
    local w="$1" parent root
    while :; do
        parent="$(xwininfo -children -id "$w" 2>/dev/null | awk '/Parent window id/ {print $4}')"
        root="$(xwininfo -children -id "$w" 2>/dev/null | awk '/Root window id/ {print $4}')"
        [ "$parent" = "$root" ] && break
        w="$parent"
    done
    xwininfo -id "$w" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} /Border width:/ {b=$3}
        END {print x, y, w + 2 * b, h + 2 * b}'
}

click_at() {
    local name="$1" button="${2:-1}" cx cy cw ch
    read -r cx cy cw ch < <(client_geometry "$win")
    click_screen $((cx + place_x[$name])) $((cy + place_y[$name])) "$button"
}

focus_window() {
    if [ "$wm" = openbox ]; then
        timeout 10 xdotool windowactivate --sync "$win"
    else
        # Without a window manager (and with twm, which does not take EWMH requests) the
        # program takes the focus itself, as it does when the user clicks into it.
        timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    fi
    # The window is active before the keyboard focus is in it; keys go where the focus is,
    # and openbox's own keys (Alt+F4) to the window it has made active.
    wait_for 10 window_has_focus "$win" || log "the keyboard focus is not in the window"
    [ "$wm" != openbox ] || wait_for 10 window_is_active "$win" || log "openbox has not made the window active"
}
window_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# What a case that waited in vain sees on its display: the active and the focused window,
# and the visible windows by name (another program's window there would take the keys).
display_state() {
    local w names=""
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do names+="$w '$(xdotool getwindowname "$w" 2>/dev/null)' "; done
    echo "active $(xdotool getactivewindow 2>/dev/null), focus $(xdotool getwindowfocus 2>/dev/null), visible: $names"
}

# The window that owns the clipboard (0: none), and a wait until another one owns it.
clipboard_owner() { /usr/bin/python3 "$selection" owner; }
clipboard_taken_from() { timeout 20 /usr/bin/python3 "$selection" changed "$1" 15; }

# The text of Memo1, read through the clipboard: select all, copy, read the copy once the
# program has taken the clipboard with it (an empty Memo1 copies nothing: then after 10 s).
memo1_text() {
    click_at Memo1
    timeout 20 /usr/bin/python3 "$selection" keys 10 ctrl+a ctrl+c
    timeout 10 xclip -o -selection clipboard 2>/dev/null
}

run_case() {
    case_name="$1"; wm="$2"; shift 2
    [[ -z "${LED_X11_ONLY:-}" || "$case_name" =~ $LED_X11_ONLY ]] || return 0
    case_failed=false
    start_x; start_wm "$wm" "$work"
    local started; started=$(date +%s%N)
    "$@"
    stop_all
    local took=$(( ($(date +%s%N) - started) / 1000000 ))
    if ! $case_failed; then passes=$((passes + 1)); echo "ok: $case_name (${took} ms)"; fi
}

# --- the cases -------------------------------------------------------------------------

# A paste while nobody owns the clipboard or the primary selection inserts nothing.
paste_without_owner() {
    local keys="$1"
    start_app || return
    focus_window
    click_at Memo1
    if [ "$keys" = "middle-click" ]; then click_at Memo1 2; else xdotool key "$keys"; fi
    # Still alive and answering: the close key ends it normally.
    xdotool key alt+c
    expect_exit 0
}

# Another program copies a text, serves the paste and quits: the text is pasted, and a paste
# after it has gone inserts nothing.
paste_from_program_that_quits() {
    start_app || return
    focus_window
    # -loops 1: it quits by itself once it has handed the text over (xclip does not count
    # requests for the list of formats, such as the readiness check below).
    printf 'Hallo Welt' | xclip -selection clipboard -i -quiet -loops 1 >/dev/null 2>&1 &
    local copier=$!
    helper_pids+=("$copier")
    owned() { [ -n "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null)" ]; }
    wait_for 10 owned || { fail "xclip does not own the clipboard"; return; }
    click_at Memo1
    xdotool key ctrl+a ctrl+v
    copier_gone() { ! kill -0 "$copier" 2>/dev/null; }
    wait_for 5 copier_gone || log "xclip was asked fewer times than expected; stopped now"
    kill "$copier" 2>/dev/null; wait "$copier" 2>/dev/null
    xdotool key ctrl+v
    local text; text="$(memo1_text)"
    [ "$text" = "Hallo Welt" ] || fail "Memo1 holds '$text', expected 'Hallo Welt'"
    xdotool key alt+c
    expect_exit 0
}

# Another program copies a text and is killed before the paste: nothing is pasted.
paste_after_program_was_killed() {
    start_app || return
    focus_window
    printf 'Hallo Welt' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
    local copier=$!
    owned() { [ -n "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null)" ]; }
    wait_for 10 owned || { fail "xclip does not own the clipboard"; kill "$copier"; return; }
    kill -KILL "$copier"; wait "$copier" 2>/dev/null
    click_at Memo1
    # The x typed after the paste is there to copy: Memo1 then holds x alone.
    xdotool key ctrl+a BackSpace ctrl+v x
    local text; text="$(memo1_text)"
    [ "$text" = x ] || fail "Memo1 holds '$text', expected nothing"
    xdotool key alt+c
    expect_exit 0
}

# Alt+F4 asks openbox to close the window: WM_DELETE_WINDOW, then a normal end.
close_through_window_manager() {
    start_app || return
    focus_window
    xdotool key alt+F4
    expect_exit 0
}

# With the "Achtung" box open, Alt+F4 closes the box first, then the window.
close_through_window_manager_with_box() {
    start_app || return
    focus_window
    click_at Button2
    click_at BitBtn1
    local box
    box="$(timeout 10 xdotool search --sync --onlyvisible --name '^Achtung$' | head -n1)"
    [ -n "$box" ] || { fail "the Achtung box did not open"; return; }
    timeout 10 xdotool windowactivate --sync "$box"
    # openbox closes the window that has the focus, which comes after the activation.
    wait_for 10 window_has_focus "$box" || { fail "the box did not take the keyboard focus"; return; }
    xdotool key alt+F4
    box_gone() { ! xdotool search --onlyvisible --name '^Achtung$'; }
    wait_for 10 box_gone || fail "the box did not close"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the box"
    focus_window
    xdotool key alt+F4
    expect_exit 0
}

# SIGTERM while the box is open closes both; status 0.
terminate_with_box() {
    start_app || return
    focus_window
    click_at Button2
    click_at BitBtn1
    timeout 10 xdotool search --sync --onlyvisible --name '^Achtung$' >/dev/null || { fail "no Achtung box"; return; }
    kill -TERM "$app_pid"
    expect_exit 0
}

# The outer size and place are as designed (Form1 in Unit1.ui; the client area itself
# without a window manager).
designed_outer_geometry() {
    start_app || return
    local expected="$designed_outer"
    if ! wait_for 10 outer_is "$expected"; then
        fail "outer geometry (x y w h) $(outer_geometry "$win"), expected $expected; client $(client_geometry "$win")"
    fi
    log "outer $(outer_geometry "$win"), client $(client_geometry "$win"), extents: $(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //')"
    # The client area still holds Panel1 with its margin.
    local cx cy cw ch; read -r cx cy cw ch < <(client_geometry "$win")
    [ "$cw" -ge "$panel_extent_w" ] && [ "$ch" -ge "$panel_extent_h" ] || fail "client area $cw x $ch too small for Panel1"
    focus_window
    xdotool key alt+c
    expect_exit 0
}

# Another program destroys the window (XDestroyWindow): the program ends with status 0.
destroyed_from_outside() {
    start_app || return
    xdotool windowclose "$win"
    expect_exit 0
}

# Enter three times from start-up: clean, generate, transfer; the lamps on the screen show
# the sample text.
road_by_enter() {
    start_app || return
    focus_window
    local cx cy cw ch; read -r cx cy cw ch < <(client_geometry "$win")
    shot() { import -window root "$work/shot.png" && "$probe" lamps "$work/shot.png" "$cx" "$cy" >"$work/lamps.txt" 2>&1; }
    if ! road_by_enter_keys 15 shot; then
        fail "the lamps do not show the sample text; seen:"; sed 's/^/    /' "$work/lamps.txt"
    fi
    xdotool key alt+c
    expect_exit 0
}

# The sanitized program starts, runs the road and ends with status 0: no leak report.
sanitized_run() {
    (source "$here/scripts/sanitizer_options.sh"; exec "$sanitized/app/led-matrix") >"$work/app.out" 2>"$work/app.err" &
    wait_for_window "$!" || return
    focus_window
    xdotool key Return Return Return
    xdotool key alt+c
    expect_exit 0 60
    if grep -q 'Sanitizer' "$work/app.err"; then fail "sanitizer report:"; sed 's/^/    /' "$work/app.err" | head -40; fi
}

# --- small screens -----------------------------------------------------------------------
# The same window on screens of other sizes (openbox, no panels: the free area is the whole
# screen). Where the screen holds the designed frame it stays as designed; elsewhere it is
# pushed onto the screen and no wider or higher than the screen, and its content scrolls.

# The outer geometry the window must take on a screen of W x H: "x y width height".
fitted_outer() {
    local sw="$1" sh="$2" x y w h
    read -r x y w h <<<"$designed_outer"
    [ "$w" -le "$sw" ] || w="$sw"
    [ "$h" -le "$sh" ] || h="$sh"
    [ $((x + w)) -le "$sw" ] || x=$((sw - w))
    [ $((y + h)) -le "$sh" ] || y=$((sh - h))
    echo "$x $y $w $h"
}

# Whether the rectangle "x y w h" lies inside "X Y W H".
rect_inside() {
    local x="$1" y="$2" w="$3" h="$4" X="$5" Y="$6" W="$7" H="$8"
    [ "$x" -ge "$X" ] && [ "$y" -ge "$Y" ] && [ $((x + w)) -le $((X + W)) ] && [ $((y + h)) -le $((Y + H)) ]
}

# Runs a case on a screen of the given size.
run_on_screen() {
    local size="$1"; shift
    screen_size="$size" expected_outer="$(fitted_outer "${size%x*}" "${size#*x}")"
    run_case "$@"
    screen_size=1920x1080 expected_outer=""
}

# The frame lies on the screen, where expected, and the client area inside it.
window_on_screen() {
    start_app || return
    local sw="${screen_size%x*}" sh="${screen_size#*x}" outer
    outer="$(outer_geometry "$win")"
    log "screen $screen_size: outer $outer, client $(client_geometry "$win")"
    [ "$outer" = "$expected_outer" ] || fail "outer geometry $outer, expected $expected_outer"
    # shellcheck disable=SC2086
    rect_inside $outer 0 0 "$sw" "$sh" || fail "the frame $outer is not on the $screen_size screen"
    # shellcheck disable=SC2086
    rect_inside $(client_geometry "$win") 0 0 "$sw" "$sh" || fail "the client area is not on the screen"
    focus_window
    xdotool key alt+c
    expect_exit 0
}

# Tab walks the controls at each stage of the road (start, clean, generate, transfer, each
# reached by Enter): every control that takes the focus and fits the client area is shown in
# full, inside the client area and on the screen, also with Memo1's text cursor far from
# its left edge. The focus is read over the accessibility bus, on a private
# session bus.
focus_walk_on_screen() {
    local bus_address
    exec {bus}< <(exec dbus-daemon --session --nofork --print-address=1 2>/dev/null)
    helper_pids+=("$!")
    read -r -t 10 bus_address <&"$bus" || { fail "no session bus"; exec {bus}<&-; return; }
    exec {bus}<&-
    DBUS_SESSION_BUS_ADDRESS="$bus_address" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.out" 2>"$work/app.err" &
    wait_for_window "$!" || return
    outer_is "$expected_outer" || fail "outer geometry $(outer_geometry "$win"), expected $expected_outer"
    focus_window
    local sw="${screen_size%x*}" sh="${screen_size#*x}" cx cy cw ch stage name x y w h seen=0 step=()
    read -r cx cy cw ch < <(client_geometry "$win")
    for stage in start cursor clean generate transfer; do
        case "$stage" in
            start) ;;
            # Memo1's text cursor at the end of its first line, far from the memo's left edge:
            # a Tab to Memo1 must still show the whole memo, not only its cursor.
            cursor) xdotool key Tab Tab End shift+Tab shift+Tab ;;
            # Enter moves the focus on from the step the last walk began at: this walk begins
            # once the focus has left it.
            *) xdotool key Return; step=("$(head -n1 "$work/walk.txt" | cut -d' ' -f1)") ;;
        esac
        if ! DBUS_SESSION_BUS_ADDRESS="$bus_address" timeout 60 /usr/bin/python3 "$here/tests/x11/focus_walk.py" 20 "${step[@]}" >"$work/walk.txt" 2>"$work/walk.err"; then
            fail "the focus walk after $stage did not run:"; sed 's/^/    /' "$work/walk.err"; break
        fi
        log "after $stage: $(cut -d' ' -f1 "$work/walk.txt" | tr '\n' ' ')"
        while read -r name x y w h; do
            # A control larger than the client area (the lamp grid on a small screen) cannot
            # be shown whole; every other one must be.
            if [ "$w" -gt "$cw" ] || [ "$h" -gt "$ch" ]; then
                log "after $stage, $name (${w}x$h) is larger than the client area"; continue
            fi
            seen=$((seen + 1))
            rect_inside "$x" "$y" "$w" "$h" "$cx" "$cy" "$cw" "$ch" && rect_inside "$x" "$y" "$w" "$h" 0 0 "$sw" "$sh" ||
                fail "after $stage, $name at $x $y ${w}x$h is not in view (client $cx $cy ${cw}x$ch)"
        done <"$work/walk.txt"
        # The walk ends where it began, on the step just opened, so Enter goes on along the road.
    done
    log "$seen focus stops checked, outer $(outer_geometry "$win"), client $cx $cy ${cw}x$ch"
    xdotool key alt+c
    expect_exit 0
}

# Drags a scroll bar of the client area from its slider to the far end.
drag_bar() {
    local cx="$1" cy="$2" fx="$3" fy="$4" tx="$5" ty="$6"
    xdotool mousemove $((cx + fx)) $((cy + fy)) mousedown 1
    xdotool mousemove $((cx + (fx + tx) / 2)) $((cy + (fy + ty) / 2))
    xdotool mousemove $((cx + tx)) $((cy + ty)) mouseup 1
}

# The road by mouse: scroll the content to the buttons (dragging the scroll bars, where
# there are any), click clean, generate and transfer; the lamps in view show the sample text.
road_by_mouse_on_screen() {
    start_app || return
    outer_is "$expected_outer" || fail "outer geometry $(outer_geometry "$win"), expected $expected_outer"
    focus_window
    local cx cy cw ch name x y x2 y2
    read -r cx cy cw ch < <(client_geometry "$win")
    declare -A at_x at_y
    while read -r name x y x2 y2; do
        case "$name" in
            HBar|VBar) drag_bar "$cx" "$cy" "$x" "$y" "$x2" "$y2"; log "dragged $name" ;;
            *) at_x[$name]=$x; at_y[$name]=$y ;;
        esac
    done < <("$probe" scrolled "$cw" "$ch" 2>/dev/null)
    for name in BitBtn1 BitBtn2 BitBtn4; do
        [ $((cx + at_x[$name])) -lt "${screen_size%x*}" ] || { fail "$name is off the screen"; return; }
        # Each click's step opens the next within its handler, and the clicks come in order.
        xdotool mousemove $((cx + at_x[$name])) $((cy + at_y[$name])) click 1
    done
    shot() { import -window root "$work/shot.png" && "$probe" lamps "$work/shot.png" "$cx" "$cy" "$cw" "$ch" >"$work/lamps.txt" 2>&1; }
    if ! wait_for 15 shot; then
        fail "the lamps do not show the sample text; seen:"; sed 's/^/    /' "$work/lamps.txt"
    fi
    log "$(grep -o 1 "$work/lamps.txt" | wc -l) lamps lit in view, client $cx $cy ${cw}x$ch"
    xdotool key alt+c
    expect_exit 0
}

# --- what Enter clicks, as a keyboard user sees it -----------------------------------------

# The kind buttons that carry the black default frame on a screenshot of the window whose
# client area is at cx, cy: "BitBtn1" or "none" in framed; each one's focus-cue pixels in cue_of.
declare -A cue_of
read_frames() {
    import -window root "$work/frames.png" 2>/dev/null || return 1
    local name f c
    framed=""
    while read -r name f c; do
        [ "${f#frame=}" = 1 ] && framed="$framed $name"
        cue_of[$name]="${c#cue=}"
    done < <("$probe" frames "$work/frames.png" "$cx" "$cy")
    framed="${framed# }"
    [ -n "$framed" ] || framed=none
}
frames_are() { read_frames && [ "$framed" = "$1" ]; }

# Tab walks the window from "Eingabetext bereinigen" once round, the frame read from the
# pixels at every stop: on the focused push button (a kind button's black frame; on Button1 and
# Button2 the style's own mark, so no kind button is framed), on the open step elsewhere.
default_frame_along_tab_walk() {
    start_app || return
    focus_window
    local cx cy cw ch name expected stop
    read -r cx cy cw ch < <(client_geometry "$win")
    wait_for 10 frames_are BitBtn1 || fail "at start the frame is on '$framed', expected BitBtn1"
    [ "${cue_of[BitBtn1]:-0}" -lt 20 ] || fail "before any key 'Eingabetext bereinigen' shows a focus cue"
    for stop in "BitBtn3 BitBtn3" "Memo1 BitBtn1" "UpDown1 BitBtn1" "ScrollBar1 BitBtn1" "Button1 none" \
        "Button2 none" "LampGrid BitBtn1" "BitBtn1 BitBtn1"; do
        read -r name expected <<<"$stop"
        xdotool key Tab
        wait_for 5 frames_are "$expected" || fail "with the focus on $name the frame is on '$framed', expected $expected"
    done
    log "Tab walk: the frame followed the focus; focus cue on BitBtn1 ${cue_of[BitBtn1]:-0} pixels"
    xdotool key alt+c
    expect_exit 0
}

# Enter x 3 from the start, no other key: "Lauflicht starten" has the focus, the frame and
# the focus cue, so the screen says that the next Enter starts the running light.
default_frame_after_enter_keys() {
    start_app || return
    focus_window
    local cx cy cw ch
    read -r cx cy cw ch < <(client_geometry "$win")
    wait_for 10 frames_are BitBtn1 || fail "at start the frame is on '$framed', expected BitBtn1"
    xdotool key Return Return Return
    wait_for 10 frames_are BitBtn5 || fail "after Enter x 3 the frame is on '$framed', expected BitBtn5"
    [ "${cue_of[BitBtn5]:-0}" -ge 20 ] || fail "after Enter x 3 'Lauflicht starten' shows no focus cue (${cue_of[BitBtn5]:-0} pixels)"
    log "after Enter x 3: the frame on BitBtn5, its focus cue ${cue_of[BitBtn5]:-0} pixels"
    xdotool key alt+c
    expect_exit 0
}

# --- hostile clipboard owners and scarce memory ----------------------------------------

# Seconds since the epoch with milliseconds, for the waits below.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# An owner that never answers (silent) or answers the formats but never the text
# (formats-only) takes the clipboard and the primary selection; a paste by the key or the
# click waits one time-out at most: the window answers again within 6 s, the busy cursor
# shows during the wait, Memo1 keeps its text and stderr stays empty.
paste_from_hostile_owner() {
    local kind="$1" keys="$2"
    start_app || return
    focus_window
    local before; before="$(memo1_text)"
    [ -n "$before" ] || { fail "Memo1 gave no text before the paste"; return; }
    /usr/bin/python3 "$owner" "$kind" >"$work/owner.out" 2>"$work/owner.err" &
    local owner_pid=$!
    helper_pids+=("$owner_pid")
    wait_for 10 grep -q ready "$work/owner.out" || { fail "the owner did not take the clipboard"; return; }
    click_at Memo1
    /usr/bin/python3 "$owner" cursor 8 >"$work/cursor.txt" 2>&1 &
    helper_pids+=("$!")
    # The watch has read the busy cursor's image and put the pointer back once it reports.
    wait_for 15 test -s "$work/cursor.txt" || { fail "the cursor watch did not start"; return; }
    local started; started=$(now_ms)
    if [ "$keys" = "middle-click" ]; then click_at Memo1 2; else xdotool key "$keys"; fi
    # The window answers once it takes the clipboard back (Ctrl+C), which ends the owner.
    xdotool key ctrl+a ctrl+c
    owner_gone() { ! kill -0 "$owner_pid" 2>/dev/null; }
    wait_for 20 owner_gone || { fail "the window did not answer within 20 s"; return; }
    local took=$(( $(now_ms) - started ))
    log "answered after $took ms; the owner was asked: $(grep -v lost "$work/owner.err" | tr '\n' ' ')"
    [ "$took" -le 6000 ] || fail "the window answered after $took ms, more than 6 s"
    grep -Eq 'busy|other' "$work/cursor.txt" || fail "no busy cursor during the wait"
    # The paste broke off: the box says so.
    close_achtung_box || return
    local after; after="$(timeout 10 xclip -o -selection clipboard 2>/dev/null)"
    [ "$after" = "$before" ] || fail "Memo1 changed: '${after:0:60}'"
    close_quietly
}

# Waits for the "Achtung" box, closes it with Enter and waits until it is gone.
close_achtung_box() {
    wait_for 30 box_open || { fail "no box (the program $(app_gone && echo ended || echo is up))"; return 1; }
    local box; box="$(xdotool search --onlyvisible --name '^Achtung$' | head -n1)"
    timeout 10 xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
    wait_for 10 sh -c '! xdotool search --onlyvisible --name "^Achtung\$"' || { fail "the box did not close"; return 1; }
    focus_window
}

# Starts the program by a shell that limits its address space to the given kB.
start_app_limited() {
    (ulimit -v "$1" && exec "$program") >"$work/app.out" 2>"$work/app.err" &
    wait_for_window "$!"
}

# The address space of the program at rest after start-up, in kB.
resting_size_kb() {
    start_app || return 1
    awk '/^VmSize/ {print $2}' "/proc/$app_pid/status"
    kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=""
}

box_open() { xdotool search --onlyvisible --name '^Achtung$' >/dev/null 2>&1; }

# Expects the box saying that the memory is short, closes it, and checks that the program is
# still up and Memo1 holds what it held.
expect_memory_box() {
    local before_file="$1"
    wait_for 30 box_open || { fail "no box (the program $(app_gone && echo ended || echo is up))"; return 1; }
    local box; box="$(xdotool search --onlyvisible --name '^Achtung$' | head -n1)"
    timeout 10 xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box" 2>/dev/null
    wait_for 10 window_has_focus "$box" || { fail "the box did not take the keyboard focus"; return 1; }
    xdotool key Return
    wait_for 10 sh -c '! xdotool search --onlyvisible --name "^Achtung\$"' || { fail "the box did not close"; return 1; }
    app_gone && { fail "the program ended"; return 1; }
    focus_window
    memo1_text >"$work/after.txt"
    cmp -s "$before_file" "$work/after.txt" || { fail "Memo1 changed ($(wc -c <"$work/after.txt") bytes)"; return 1; }
}

# Then the road from the start with a short text typed into Memo1: clean by a click,
# generate and transfer by Enter, the lamps on the screen; at the end stderr is empty.
road_after_memory_box() {
    local short="Hallo Welt"
    click_at BitBtn6  # "Wiederholen", where a step has been taken (disabled otherwise)
    click_at Memo1
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$short"
    click_at BitBtn1
    xdotool key Return Return
    local cx cy cw ch; read -r cx cy cw ch < <(client_geometry "$win")
    shot() { import -window root "$work/shot.png" && "$probe" lamps "$work/shot.png" "$cx" "$cy" "$short" >"$work/lamps.txt" 2>&1; }
    if ! wait_for 15 shot; then
        fail "the lamps do not show '$short'$(box_open && echo ', a box is open'); seen:"
        sed 's/^/    /' "$work/lamps.txt"
    fi
    focus_window
    close_quietly
}

# xclip takes the clipboard with the file's bytes (copier is its process id), then Memo1's
# whole text is replaced by a paste of them.
paste_file_into_memo1() {
    local before; before="$(clipboard_owner)"
    xclip -selection clipboard -i "$1" >/dev/null 2>&1 &
    copier=$!
    helper_pids+=("$copier")
    clipboard_taken_from "$before" || { fail "xclip did not take the clipboard"; return 1; }
    click_at Memo1
    xdotool key ctrl+a ctrl+v
}

# After a paste that was refused, the next pastes of a short text from another program
# each insert exactly that text: nothing of the refused one is left over for them. Memo1 is
# read back once the program has taken the clipboard from the copier (which then quits), so
# that what is read is the program's own copy.
short_pastes_after_box() {
    local round short text
    for round in 1 2; do
        short="Hallo Welt $round"
        local before; before="$(clipboard_owner)"
        printf '%s' "$short" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
        local short_copier=$!
        helper_pids+=("$short_copier")
        clipboard_taken_from "$before" || { fail "paste $round: xclip did not take the clipboard"; return 1; }
        click_at Memo1
        xdotool key ctrl+a ctrl+v ctrl+a ctrl+c
        short_copier_gone() { ! kill -0 "$short_copier" 2>/dev/null; }
        wait_for 15 short_copier_gone || { fail "paste $round: the program did not take the clipboard back"; return 1; }
        text="$(timeout 10 xclip -o -selection clipboard 2>/dev/null)"
        if [ "$text" != "$short" ]; then
            fail "paste $round after the box gave $(printf '%s' "$text" | wc -c) bytes ('${text:0:40}'), expected '$short'"
            return 1
        fi
    done
}

# A 50 MB paste under an address-space limit that leaves `extra_mb` above the resting size:
# the box, Memo1 unchanged, the program up, short pastes after it exact, and the road.
paste_beyond_memory_limit() {
    local extra_mb="$1" base copier
    base="$(resting_size_kb)" || return
    start_app_limited $(( base + extra_mb * 1024 )) || return
    focus_window
    memo1_text >"$work/before.txt"
    /usr/bin/python3 -c "import sys; sys.stdout.write('Lauf Licht ' * (50 * 2**20 // 11))" >"$work/big.txt"
    paste_file_into_memo1 "$work/big.txt" || return
    expect_memory_box "$work/before.txt" || return
    short_pastes_after_box || return
    road_after_memory_box
}

# The same paste from an owner that serves one transfer at a time: the refused transfer was
# run to its end, so with the box open the owner hands its text to another program in full.
paste_beyond_memory_limit_from_strict_owner() {
    local base
    base="$(resting_size_kb)" || return
    start_app_limited $(( base + 60 * 1024 )) || return
    focus_window
    memo1_text >"$work/before.txt"
    /usr/bin/python3 "$owner" incremental 50 >"$work/owner.out" 2>"$work/owner.err" &
    helper_pids+=("$!")
    wait_for 10 grep -q ready "$work/owner.out" || { fail "the owner did not take the clipboard"; return; }
    click_at Memo1
    xdotool key ctrl+a ctrl+v
    wait_for 30 box_open || { fail "no box (the program $(app_gone && echo ended || echo is up))"; return; }
    # The program runs the refused transfer to its end in the background, the box open.
    served_in_full() { [ "$(timeout 20 xclip -o -selection clipboard 2>/dev/null | wc -c)" = $(( 50 * 2**20 / 11 * 11 )) ]; }
    wait_for 30 served_in_full || fail "the owner did not then serve its text in full to another program"
    expect_memory_box "$work/before.txt" || return
    short_pastes_after_box || return
    road_after_memory_box
}

# A 4 MB text pasted and cleaned under a limit that allows both; then the limit is lowered
# below what generating it needs (as when other programs have taken the memory meanwhile):
# the box, Memo1 as before, the road with the sample text after.
generate_beyond_memory_limit() {
    local base chars=$(( 4 * 2**20 ))
    base="$(resting_size_kb)" || return
    local limit=$(( base + 1024 * 1024 ))
    start_app_limited "$limit" || return
    focus_window
    /usr/bin/python3 -c "import sys; sys.stdout.write('Lauf Licht ' * ($chars // 11))" >"$work/big.txt"
    paste_file_into_memo1 "$work/big.txt" || return
    click_at BitBtn1
    # The copy that reads Memo1 comes after the clean: once it is taken, the clean is done.
    memo1_text >"$work/before.txt"
    box_open && { fail "a box after the paste or the clean"; return; }
    [ "$(wc -c <"$work/before.txt")" -ge $(( chars - 11 )) ] || { fail "the paste did not arrive"; return; }
    # Room for half of what generating the text needs.
    local size; size="$(awk '/^VmSize/ {print $2}' "/proc/$app_pid/status")"
    prlimit --pid "$app_pid" --as=$(( (size + chars * 32 / 1024) * 1024 )):
    click_at BitBtn2
    expect_memory_box "$work/before.txt" || return
    prlimit --pid "$app_pid" --as=$(( limit * 1024 )):
    road_after_memory_box
}

# A text of many scripts (the ones that need shaping among them, none of which an installed
# font may shape) pasted, cleaned, generated and transferred: nothing on stderr.
road_with_many_scripts() {
    start_app || return
    focus_window
    /usr/bin/python3 -c "
import sys
text = ''.join(chr(c) for b in range(0x370, 0x1800, 0x80) for c in range(b + 5, b + 12))
sys.stdout.write(text + '\u07ca\u4e2d\u0628\U0001f600 Lauf Licht')" >"$work/scripts.txt"
    paste_file_into_memo1 "$work/scripts.txt" || return
    click_at BitBtn1
    xdotool key Return Return
    # Cleaning leaves " Lauf Licht"; the lamps show it once the road is done and drawn.
    local cx cy cw ch; read -r cx cy cw ch < <(client_geometry "$win")
    shot() { import -window root "$work/shot.png" && "$probe" lamps "$work/shot.png" "$cx" "$cy" " Lauf Licht" >"$work/lamps.txt" 2>&1; }
    wait_for 15 shot || { fail "the lamps do not show ' Lauf Licht'; seen:"; sed 's/^/    /' "$work/lamps.txt"; }
    close_quietly
}

# A program that offers its text in one format only: the paste takes it in that format,
# as UTF-8 from UTF8_STRING and the text/plain formats, as Latin-1 from STRING and TEXT.
paste_in_one_format() {
    local target="$1" bytes="$2" expected="$3"
    start_app || return
    focus_window
    local before; before="$(clipboard_owner)"
    # shellcheck disable=SC2059
    printf "$bytes" | xclip -selection clipboard -t "$target" -i -quiet >/dev/null 2>&1 &
    helper_pids+=("$!")
    clipboard_taken_from "$before" || { fail "xclip did not take the clipboard"; return; }
    click_at Memo1
    xdotool key ctrl+a ctrl+v
    local text; text="$(memo1_text)"
    [ "$text" = "$expected" ] || fail "Memo1 holds '${text:0:40}', expected '$expected'"
    close_quietly
}

# Ctrl+Y redoes in Memo1 as Ctrl+Shift+Z does; X11's key scheme has only the latter.
redo_keys() {
    local keys="$1"
    start_app || return
    focus_window
    click_at Memo1
    xdotool key ctrl+a
    xdotool type --delay 20 'Lauf'
    xdotool key ctrl+z "$keys"
    local text; text="$(memo1_text)"
    [ "$text" = "Lauf" ] || fail "Memo1 holds '${text:0:40}', expected 'Lauf'"
    xdotool key alt+c
    expect_exit 0
}

# --- a paste from owners that answer oddly, slowly or never end -----------------------

pinger="$here/tests/x11/ping_watch.py"

# Starts an owner of tests/x11/hostile_owner.py in the given mode and waits until it owns
# the clipboard.
start_owner() {
    /usr/bin/python3 "$owner" "$@" >"$work/owner.out" 2>"$work/owner.err" &
    owner_pid=$!
    helper_pids+=("$owner_pid")
    wait_for 10 grep -q ready "$work/owner.out" || { fail "the owner did not take the clipboard"; return 1; }
}

# Memo1's text, then Ctrl+A Ctrl+V in Memo1 from the owner of the given mode.
paste_from_owner() {
    memo1_text >"$work/before.txt"
    start_owner "$@" || return 1
    click_at Memo1
    xdotool key ctrl+a ctrl+v
}

# Memo1 holds what it held before the paste.
expect_memo1_unchanged() {
    memo1_text >"$work/after.txt"
    cmp -s "$work/before.txt" "$work/after.txt" || fail "Memo1 changed: '$(head -c 60 "$work/after.txt")'"
}

# An owner that answers oddly: Memo1 then holds the expected text, or (expected "") what it
# held, with the "Achtung" box where the paste broke off (box yes|no).
paste_odd_owner() {
    local mode="$1" expected="$2" box="$3"
    start_app || return
    focus_window
    paste_from_owner "$mode" || return
    if [ "$box" = yes ]; then
        close_achtung_box || return
    else
        # The paste is over once the owner has answered the program's last request (for the
        # text, or for the list of formats where that list is empty) and the program has taken
        # the keys sent after it, which read Memo1; only then does no box mean that none opened.
        local last='answered (UTF8_STRING|text/plain)'
        [ -n "$expected" ] || last='answered TARGETS'
        last_answered() { grep -Eq "$last" "$work/owner.err"; }
        wait_for 20 last_answered || { fail "the owner was not asked for what it offers"; return; }
        if [ -n "$expected" ]; then
            memo1_holds_expected() { [ "$(memo1_text)" = "$expected" ]; }
            wait_for 20 memo1_holds_expected || true
        else
            memo1_text >/dev/null
        fi
        box_open && fail "a box opened"
    fi
    if [ -z "$expected" ]; then
        expect_memo1_unchanged
    else
        local text; text="$(memo1_text)"
        [ "$text" = "$expected" ] || fail "Memo1 holds '${text:0:40}', expected '$expected'"
    fi
    grep -q 'runtime error\|Sanitizer' "$work/app.err" && { fail "sanitizer report:"; sed 's/^/    /' "$work/app.err" | head -20; }
    close_quietly
}

# The same under the sanitized build (an empty list of formats once gave a UBSan report).
paste_odd_owner_sanitized() {
    [ -n "$sanitized" ] || { log "no sanitized build given: the normal one runs"; paste_odd_owner "$@"; return; }
    local saved="$program"
    printf '#!/bin/bash\nsource "%s"\nexec "%s" "$@"\n' "$here/scripts/sanitizer_options.sh" "$sanitized/app/led-matrix" >"$work/sanitized.sh"
    chmod +x "$work/sanitized.sh"; program="$work/sanitized.sh"
    paste_odd_owner "$@"
    program="$saved"
}

# An owner that sends for as long as it likes: the window answers every ping within 1 s
# while the text comes, the busy cursor shows, Escape ends the paste, Memo1 is unchanged,
# no box, and the program took no more memory than the check allows (here: less than
# 200 MB, the owner sending a few MB).
paste_that_never_ends() {
    local mode="$1" seconds="$2"
    start_app || return
    focus_window
    local rest_kb; rest_kb="$(awk '/^VmRSS/ {print $2}' "/proc/$app_pid/status")"
    /usr/bin/python3 "$owner" cursor "$((seconds + 1))" >"$work/cursor.txt" 2>&1 &
    helper_pids+=("$!")
    paste_from_owner "$mode" || return
    /usr/bin/python3 "$pinger" "$win" "$seconds" >"$work/ping.txt" 2>&1
    log "$(cat "$work/ping.txt"); the owner: $(grep -c piece "$work/owner.err") pieces"
    grep -q 'late 0$' "$work/ping.txt" || fail "the window did not answer every ping within 1 s"
    grep -q other "$work/cursor.txt" || grep -q busy "$work/cursor.txt" || fail "no busy cursor during the paste"
    box_open && fail "a box opened"
    xdotool key Escape
    local peak_kb; peak_kb="$(awk '/^VmHWM/ {print $2}' "/proc/$app_pid/status")"
    [ $((peak_kb - rest_kb)) -lt $((200 * 1024)) ] || fail "the program grew by $(((peak_kb - rest_kb) / 1024)) MB"
    expect_memo1_unchanged
    close_quietly
}

# An owner that never ends, as fast as it can, under an address-space limit 300 MB above
# the resting size: the box, Memo1 unchanged, the program up, then the road.
paste_that_never_ends_under_a_limit() {
    local base
    base="$(resting_size_kb)" || return
    start_app_limited $(( base + 300 * 1024 )) || return
    focus_window
    paste_from_owner endless-fast || return
    expect_memory_box "$work/before.txt" || return
    road_after_memory_box
}

# 100 MB of lines pasted from xclip: the window answers every ping within 1 s meanwhile, and
# Memo1 then holds the lines byte for byte.
paste_of_100_mb() {
    start_app || return
    focus_window
    /usr/bin/python3 -c "
import sys
line = 'Lauf Licht, ein Text von Zeile zu Zeile, Gr\u00fc\u00dfe \u00c4\u00d6\u00dc.\n'
sys.stdout.write(line * (100 * 10**6 // len(line.encode())))" >"$work/big.txt"
    xclip -selection clipboard -i -quiet "$work/big.txt" >/dev/null 2>&1 &
    local big_copier=$!
    helper_pids+=("$big_copier")
    owned_by_xclip() { [ "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null | tr '\n' ' ')" = "TARGETS UTF8_STRING " ]; }
    wait_for 10 owned_by_xclip || { fail "xclip does not own the clipboard"; return; }
    click_at Memo1
    local started; started=$(now_ms)
    # The window answers every ping while the text comes and while it goes in (about 8 s);
    # then Ctrl+A Ctrl+C, which wait until the paste is in, let the program take the
    # clipboard with Memo1's text.
    xdotool key ctrl+a ctrl+v
    /usr/bin/python3 "$pinger" "$win" 12 >"$work/ping.txt" 2>&1
    log "$(tr "\n" " " <"$work/ping.txt")"
    grep -q 'late 0$' "$work/ping.txt" || fail "the window did not answer every ping within 1 s"
    xdotool key ctrl+a ctrl+c
    big_copier_gone() { ! kill -0 "$big_copier" 2>/dev/null; }
    wait_for 120 big_copier_gone || { fail "the program did not take the clipboard within 120 s"; return; }
    log "pasted and copied back after $(( $(now_ms) - started )) ms"
    read_whole() {
        timeout 60 xclip -o -selection clipboard >"$work/after.txt" 2>/dev/null
        [ "$(wc -c <"$work/after.txt")" -gt 0 ]
    }
    wait_for 60 read_whole
    cmp -s "$work/big.txt" "$work/after.txt" || fail "Memo1 holds $(wc -c <"$work/after.txt") bytes, expected $(wc -c <"$work/big.txt")"
    close_quietly
}

# A memory cgroup (v1) of 800 MB holds the program: a 50 MB paste shows the box, a 5 MB
# paste arrives; clean and generate of it either finish or show the box; the program is
# never killed and Memo1 keeps its text. Skipped, saying so, where no cgroup can be made.
paste_clean_generate_in_a_cgroup() {
    local parent group
    parent="/sys/fs/cgroup/memory$(awk -F: '$2 ~ /(^|,)memory(,|$)/ {print $3}' /proc/self/cgroup)"
    group="$parent/led-x11-test-$$"
    if ! mkdir "$group" 2>/dev/null || ! echo $((800 * 1024 * 1024)) >"$group/memory.limit_in_bytes" 2>/dev/null; then
        rmdir "$group" 2>/dev/null
        log "SKIPPED: no memory cgroup can be made under $parent (cgroup v1 not writable here)"
        return
    fi
    printf '#!/bin/sh\necho $$ >"%s/cgroup.procs" && exec "%s" "$@"\n' "$group" "$program" >"$work/in_cgroup.sh"
    chmod +x "$work/in_cgroup.sh"
    local saved="$program"; program="$work/in_cgroup.sh"
    start_app; program="$saved"
    [ -n "$app_pid" ] || { rmdir "$group"; return; }
    grep -q "$app_pid" "$group/cgroup.procs" || fail "the program is not in the cgroup"
    focus_window
    memo1_text >"$work/before.txt"
    /usr/bin/python3 -c "import sys; sys.stdout.write('Lauf Licht ' * (50 * 2**20 // 11))" >"$work/big.txt"
    paste_file_into_memo1 "$work/big.txt"
    expect_memory_box "$work/before.txt" && log "50 MB paste: the box"
    /usr/bin/python3 -c "import sys; sys.stdout.write('Lauf Licht ' * (5 * 2**20 // 11))" >"$work/five.txt"
    xclip -selection clipboard -i -quiet "$work/five.txt" >/dev/null 2>&1 &
    local five_copier=$!
    helper_pids+=("$five_copier")
    owned_by_xclip() { [ "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null | tr '\n' ' ')" = "TARGETS UTF8_STRING " ]; }
    wait_for 10 owned_by_xclip || { fail "xclip does not own the clipboard"; return; }
    click_at Memo1
    # Ctrl+A Ctrl+C wait until the paste is in; then the program takes the clipboard.
    xdotool key ctrl+a ctrl+v ctrl+a ctrl+c
    wait_for 60 sh -c "! kill -0 $five_copier" || fail "the 5 MB paste did not end"
    memo1_text >"$work/before.txt"
    [ "$(wc -c <"$work/before.txt")" = "$(wc -c <"$work/five.txt")" ] || fail "the 5 MB paste gave $(wc -c <"$work/before.txt") bytes"
    local step
    for step in BitBtn1 BitBtn2; do
        click_at "$step"
        if wait_for 20 box_open; then
            log "$step: the box"; expect_memory_box "$work/before.txt" || break
        else
            log "$step: done"
        fi
        app_gone && { fail "the program was killed at $step"; break; }
    done
    log "cgroup peak $(( $(cat "$group/memory.max_usage_in_bytes") / 2**20 )) MB of 800, kills: $(grep -o 'oom_kill [0-9]*' "$group/memory.oom_control" || echo none)"
    app_gone || { focus_window; close_quietly; }
    stop_all
    rmdir "$group" || fail "the cgroup $group was not removed"
}

run_case "Ctrl+V without a clipboard owner"               none    paste_without_owner ctrl+v
run_case "Shift+Insert without a clipboard owner"         none    paste_without_owner shift+Insert
run_case "middle click without a selection"               none    paste_without_owner middle-click
run_case "paste from a program that then quits"          none    paste_from_program_that_quits
run_case "paste after the copying program was killed"     none    paste_after_program_was_killed
run_case "Alt+F4 through openbox"                         openbox close_through_window_manager
run_case "Alt+F4 through openbox with the box open"       openbox close_through_window_manager_with_box
run_case "SIGTERM with the box open"                      openbox terminate_with_box
run_case "designed outer geometry, no window manager"     none    designed_outer_geometry
run_case "designed outer geometry under openbox"          openbox designed_outer_geometry
run_case "designed outer geometry under twm (no extents)" twm     designed_outer_geometry
run_case "window destroyed from outside"                  none    destroyed_from_outside
run_case "window destroyed from outside under openbox"    openbox destroyed_from_outside
run_case "the road by Enter, lamps on the screen"         none    road_by_enter
run_case "the road by Enter under openbox"                openbox road_by_enter
for size in 1280x1024 1366x768 1024x768; do
    run_on_screen "$size" "window on a $size screen under openbox"   openbox window_on_screen
    run_on_screen "$size" "Tab walk in view on a $size screen"       openbox focus_walk_on_screen
    run_on_screen "$size" "the road by mouse on a $size screen"      openbox road_by_mouse_on_screen
done
run_on_screen 1920x1200 "designed outer geometry on a 1920x1200 screen" openbox designed_outer_geometry
for keys in ctrl+v shift+Insert middle-click; do
    run_case "$keys from an owner that never answers"          none paste_from_hostile_owner silent "$keys"
    run_case "$keys from an owner that never sends the text"   none paste_from_hostile_owner formats-only "$keys"
done
run_case "a 50 MB paste with 60 MB left to the limit"      none paste_beyond_memory_limit 60
run_case "a 50 MB paste with 1 GB left to the limit"       none paste_beyond_memory_limit 1024
run_case "a 50 MB paste from an owner of one transfer at a time" none paste_beyond_memory_limit_from_strict_owner
run_case "generate beyond the memory limit"                none generate_beyond_memory_limit
run_case "a paste offered as UTF8_STRING only"              none paste_in_one_format UTF8_STRING 'Gr\303\274\303\237e' 'Grüße'
run_case "a paste offered as text/plain;charset=utf-8 only" none paste_in_one_format 'text/plain;charset=utf-8' 'Gr\303\274\303\237e' 'Grüße'
run_case "a paste offered as text/plain only"               none paste_in_one_format text/plain 'Gr\303\274\303\237e' 'Grüße'
run_case "a paste offered as STRING only (Latin-1)"         none paste_in_one_format STRING 'Gr\374\337e' 'Grüße'
run_case "a paste offered as TEXT only (Latin-1)"           none paste_in_one_format TEXT 'Gr\374\337e' 'Grüße'
run_case "the road with many scripts, stderr empty"       none road_with_many_scripts
run_case "the default frame along a Tab walk"             none default_frame_along_tab_walk
run_case "the default frame and focus cue after Enter x 3" none default_frame_after_enter_keys
run_case "Ctrl+Y redoes in Memo1"                         none redo_keys ctrl+y
run_case "Ctrl+Shift+Z redoes in Memo1"                   none redo_keys ctrl+shift+z
run_case "an empty list of formats (sanitized build)"        none paste_odd_owner_sanitized empty-targets "" no
run_case "STRING sent for UTF8_STRING is Latin-1"           none paste_odd_owner latin1-for-utf8 "Grüße ÄÖÜ" no
run_case "text in format 16 is refused"                     none paste_odd_owner format16 "" yes
run_case "text/plain;charset=utf-8 offered alone"          none paste_odd_owner utf8-mime-only "Grüße ÄÖÜ" no
run_case "a piece that vanishes inserts nothing"            none paste_odd_owner vanish "" yes
run_case "a byte every 4.5 s: pings answered, Escape ends"  none paste_that_never_ends drip 12
run_case "pieces without end: pings answered, Escape ends"  none paste_that_never_ends endless 8
run_case "pieces without end under a memory limit"          none paste_that_never_ends_under_a_limit
run_case "a 100 MB paste arrives whole"                     none paste_of_100_mb
run_case "paste, clean, generate in an 800 MB cgroup"       none paste_clean_generate_in_a_cgroup
if [ -n "$sanitized" ]; then
    run_case "sanitized program under openbox"            openbox sanitized_run
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
