# Sourced by the picture scripts: starts a virtual X server on a display number it picks
# itself, starts the program on it and waits for its window.
#   start_program_under_xvfb WIDTHxHEIGHT
# Sets DISPLAY, window (the X window id) and program_pid; needs $program and $work (a
# scratch directory); cleanup_program_under_xvfb ends both processes.
source "$(dirname "${BASH_SOURCE[0]}")/display_lib.sh"
xvfb_pid="" program_pid="" window=""

start_program_under_xvfb() {
    start_xvfb "$1" "$work" || exit 1
    wait_for 5 xdotool getmouselocation

    QT_QPA_PLATFORM=xcb "$program" 2>/dev/null &
    program_pid=$!
    find_program_window "$program_pid" 10 || { echo "the window did not appear" >&2; exit 1; }
    window="$win"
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
