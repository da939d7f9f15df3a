#!/usr/bin/env bash
# The program as a screen reader meets it, on the real accessibility bus (AT-SPI): an Xvfb
# with openbox, a private session bus (dbus-run-session) with the AT-SPI bus on it, and the
# program. Three cases, each on a fresh bus, each under LANG=C and LANG=de_DE.UTF-8:
#   tree        a libatspi client (tests/atspi/tree_and_road.py) reads the role, name,
#               interfaces and states of every control, the cleaned text through Memo2, the
#               spinner's value and its event, the lamp grid's description after a full sweep
#               and its events while the running light runs, the keys sent with xdotool;
#   orca-first  Orca itself, started before the program, its debug log read as it speaks
#               (tests/atspi/orca_road.py): the Tab walk, every step's result on the road by
#               keyboard, Memo2 by flat review, the lamps on their focus stop, the reset and
#               the sweep, and nothing on the program's stderr;
#   orca-after  the program first, then Orca: the window, the Tab walk and the clean's result.
# The Orca cases start the program as users do, without QT_LINUX_ACCESSIBILITY_ALWAYS_ON;
# where another Orca of this user runs, Orca does not start, and the case says so.
#   scripts/atspi_tests.sh [build-dir | program]
# LED_ATSPI_ONLY=tree (orca-first, orca-after) runs one case, LED_ATSPI_LANGS="C" one locale;
# the work folder is kept with LED_ATSPI_KEEP=1.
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
    case "$LED_ATSPI_CASE" in
        tree)
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout 45 "$python" "$here/tests/atspi/tree_and_road.py" "$program" ;;
        orca-first|orca-after)
            # The program as users start it: the bridge is kept on by the program itself.
            env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON timeout 150 "$python" "$here/tests/atspi/orca_road.py" \
                "$program" "$LED_ATSPI_WORK" "${LED_ATSPI_CASE#orca-}" ;;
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
for lang in ${LED_ATSPI_LANGS:-C de_DE.UTF-8}; do
    if [ "$lang" != C ] && ! locale -a 2>/dev/null | grep -qix "$(echo "$lang" | sed 's/UTF-8/utf8/I')"; then
        echo "FAIL: the locale $lang is missing (scripts/setup.sh makes it)"; failures=$((failures + 1)); continue
    fi
    for case_name in tree orca-first orca-after; do
        [ -n "${LED_ATSPI_ONLY:-}" ] && [ "$LED_ATSPI_ONLY" != "$case_name" ] && continue
        echo "--- $case_name, LANG=$lang"
        LANG="$lang" LC_ALL="$lang" LANGUAGE="" LED_ATSPI_CASE="$case_name" \
            timeout 180 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$program" \
            2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2) || failures=$((failures + 1))
    done
done
[ "$failures" -eq 0 ] && echo "AT-SPI checks: all passed" || echo "AT-SPI checks: $failures case(s) failed"
[ "$failures" -eq 0 ]
