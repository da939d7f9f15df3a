# Sourced by the picture scripts: starts a virtual X server on a display number it picks
# itself, starts the program on it and waits for its window.
#   start_program_under_xvfb WIDTHxHEIGHT
# Sets DISPLAY, window (the X window id) and program_pid; needs $program and $work (a
# scratch directory); cleanup_program_under_xvfb ends both processes.
xvfb_pid="" program_pid="" window=""

start_program_under_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

    QT_QPA_PLATFORM=xcb "$program" 2>/dev/null &
    program_pid=$!
    for _ in $(seq 100); do
        window="$(xdotool search --name '35-DOT LED-Lauflicht-Matrix' 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
    sleep 0.5
}

# The program first, so that it does not outlive its display.
cleanup_program_under_xvfb() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    program_pid="" xvfb_pid=""
}
