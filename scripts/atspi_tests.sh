#!/usr/bin/env bash
# The program as a screen reader meets it, on the real accessibility bus (AT-SPI): an Xvfb
# with openbox, a private session bus (dbus-run-session) with the AT-SPI bus on it, and the
# program with Qt's AT-SPI bridge always on. Two cases, each on a fresh bus:
#   tree  a libatspi client (tests/atspi/tree_and_road.py) reads the role, name, interfaces
#         and states of every control, the cleaned text through Memo2, the spinner's value and
#         its event, the lamp grid's description after a full sweep and its events while the
#         running light runs, the keys sent with xdotool;
#   orca  Orca itself, speech going only to its debug log, hears a Tab walk through the
#         window (tests/atspi/orca_speech.py checks what it said).
#   scripts/atspi_tests.sh [build-dir | program]
# LED_ATSPI_ONLY=tree or =orca runs one case; the work folder is kept with LED_ATSPI_KEEP=1.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/display_lib.sh"
program="${1:-$here/build-test}"
[ -d "$program" ] && program="$program/app/led-matrix"
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

# Inside the private session bus: the AT-SPI bus, then one case.
if [ -n "${LED_ATSPI_CASE:-}" ]; then
    "$launcher" --launch-immediately >"$LED_ATSPI_WORK/bus-$LED_ATSPI_CASE.log" 2>&1 &
    pids=($!)
    # Ends what this case started, the last started first, each given a second before SIGKILL.
    end_all() {
        local k p
        for (( k=${#pids[@]}-1; k>=0; k-- )); do
            p="${pids[k]}"
            kill "$p" 2>/dev/null || continue
            wait_for 1 sh -c "! kill -0 $p" || kill -KILL "$p" 2>/dev/null
            wait "$p" 2>/dev/null
        done
    }
    trap end_all EXIT
    wait_for 10 dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
        || { echo "FAIL: the AT-SPI bus did not start"; exit 1; }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    case "$LED_ATSPI_CASE" in
        tree)
            timeout 45 "$python" "$here/tests/atspi/tree_and_road.py" "$program" ;;
        orca)
            log="$LED_ATSPI_WORK/orca.log"
            # Orca writes its debug log in blocks; its customizations (read at start-up from
            # the preferences folder) make it write line by line, so that what it has said so
            # far can be read while it runs.
            mkdir -p "$LED_ATSPI_WORK/orca-prefs"
            printf '%s\n' 'import orca.debug' \
                'if orca.debug.debugFile is not None:' \
                '    orca.debug.debugFile.reconfigure(line_buffering=True)' \
                >"$LED_ATSPI_WORK/orca-prefs/orca-customizations.py"
            orca -d speech -u "$LED_ATSPI_WORK/orca-prefs" --debug-file="$log" >"$LED_ATSPI_WORK/orca.out" 2>&1 &
            orca_pid=$!
            pids+=("$orca_pid")
            wait_for 20 grep -q "Startup complete" "$log" || { echo "FAIL: Orca did not start"; exit 1; }
            "$program" >"$LED_ATSPI_WORK/program.out" 2>&1 &
            pids+=($!)
            find_program_window "${pids[-1]}" 15 || { echo "FAIL: the window did not appear"; exit 1; }
            # Orca greets the newly active window first, down to its focused control; each Tab
            # waits until Orca has spoken the control the one before it moved the focus to.
            orca_spoke() { "$python" "$here/tests/atspi/orca_wait.py" "$log" "$1" 20; }
            orca_spoke 0 || echo "    (Orca spoke no focused control at start)"
            for tabs in 1 2 3 4 5 6 7; do
                xdotool key Tab
                orca_spoke "$tabs" || { echo "    (Orca spoke no control after Tab $tabs)"; break; }
            done
            kill "$orca_pid"
            wait_for 10 sh -c "! kill -0 $orca_pid" || echo "    (Orca did not end on SIGTERM)"
            "$python" "$here/tests/atspi/orca_speech.py" "$log" ;;
    esac
    exit $?
fi

for tool in Xvfb xdotool openbox dbus-run-session dbus-send orca "$python" "$launcher"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing tool: $tool (scripts/setup.sh installs it)"; exit 1; }
done
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null \
    || { echo "missing: libatspi for Python (gir1.2-atspi-2.0, python3-gi)"; exit 1; }
[ -x "$program" ] || { echo "build the program first: $program"; exit 1; }

work="$(mktemp -d)"
export LED_ATSPI_WORK="$work"
export XDG_RUNTIME_DIR="$work/runtime"; mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME="$work/home"; mkdir "$HOME"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
xvfb_pid="" wm_pid=""
cleanup() {
    local pid
    for pid in "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
    done
    [ -n "${LED_ATSPI_KEEP:-}" ] && echo "work folder kept: $work" || rm -rf "$work"
}
trap cleanup EXIT

start_xvfb 1920x1200 "$work" || exit 1
start_wm openbox "$work" || { echo "openbox did not start"; exit 1; }

failures=0
for case_name in tree orca; do
    [ -n "${LED_ATSPI_ONLY:-}" ] && [ "$LED_ATSPI_ONLY" != "$case_name" ] && continue
    echo "--- $case_name"
    LED_ATSPI_CASE="$case_name" timeout 60 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$program" \
        2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2) || failures=$((failures + 1))
done
[ "$failures" -eq 0 ] && echo "AT-SPI checks: all passed" || echo "AT-SPI checks: $failures case(s) failed"
[ "$failures" -eq 0 ]
