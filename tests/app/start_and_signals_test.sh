#!/usr/bin/env bash
# How the program starts and ends as a process, on Qt's offscreen platform and without any
# display: the one-line start-up error without a usable display, and SIGTERM, SIGINT and
# SIGHUP closing the window with status 0.
#   start_and_signals_test.sh path/to/led-matrix
set -uo pipefail
# Job control, so that the program started in the background below does not inherit an
# ignored SIGINT from this shell.
set -m
program="$1"
failures=0
# A sanitized build keeps its sanitizer settings in the otherwise empty environments below.
keep=()
for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!var:-}" ] && keep+=("$var=${!var}")
done
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# A display number with no server behind it: no socket, no lock file.
dead_display() {
    local n
    for n in $(seq $((5000 + RANDOM % 20000)) 30000); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            echo ":$n"
            return
        fi
    done
}

# Runs the program with exactly the given environment, expects status 1 and one line on
# stderr that starts with the program's name and matches the pattern.
expect_start_error() {
    local name="$1" pattern="$2"; shift 2
    local out err status
    out="$(mktemp)"; err="$(mktemp)"
    env -i "${keep[@]}" "$@" timeout 20 "$program" >"$out" 2>"$err"; status=$?
    local lines; lines=$(wc -l <"$err")
    if [ "$status" -ne 1 ]; then
        fail "$name: status $status, expected 1"
    elif [ "$lines" -ne 1 ]; then
        fail "$name: $lines lines on stderr, expected 1:"; sed 's/^/    /' "$err"
    elif ! grep -Eq "^led-matrix: $pattern" "$err"; then
        fail "$name: unexpected message: $(cat "$err")"
    elif grep -qi reinstall "$err"; then
        fail "$name: advises reinstalling"
    else
        pass "$name: $(cat "$err")"
    fi
    [ -s "$out" ] && fail "$name: wrote to stdout: $(cat "$out")"
    rm -f "$out" "$err"
}

dead="$(dead_display)"
#                 case                          message                                   environment
expect_start_error "empty environment"          "keine grafische Anzeige gefunden \(DISPLAY/WAYLAND_DISPLAY ist nicht gesetzt\) / no graphical display found"
expect_start_error "empty DISPLAY"              "keine grafische Anzeige gefunden .* / no graphical display found" DISPLAY=
expect_start_error "server gone"                "grafische Anzeige nicht erreichbar \(DISPLAY=$dead\) / cannot open the graphical display" DISPLAY="$dead"
expect_start_error "xcb chosen, server gone"    "grafische Anzeige nicht erreichbar \(QT_QPA_PLATFORM=xcb, DISPLAY=$dead\) / cannot open" QT_QPA_PLATFORM=xcb DISPLAY="$dead"
expect_start_error "xcb chosen, no DISPLAY"     "grafische Anzeige nicht erreichbar \(QT_QPA_PLATFORM=xcb\) / cannot open" QT_QPA_PLATFORM=xcb

# The signal handlers are in place once the process catches the signal (SigCgt in /proc).
wait_until_caught() {
    local pid="$1" signal="$2" i mask
    for i in $(seq 1 400); do
        mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 1
        if [ -n "$mask" ] && (( (16#$mask >> (signal - 1)) & 1 )); then return 0; fi
        sleep 0.05
    done
    return 1
}

# Sends the signal to the program running on the offscreen platform (chosen explicitly, so
# it needs no display); it must close its window and exit with status 0.
expect_signal_closes() {
    local signal="$1" number; number=$(kill -l "$signal")
    local err; err="$(mktemp)"
    env -i "${keep[@]}" QT_QPA_PLATFORM=offscreen HOME="${HOME:-/tmp}" XDG_RUNTIME_DIR="$(mktemp -d)" \
        "$program" 2>"$err" &
    local pid=$!
    if ! wait_until_caught "$pid" "$number"; then
        fail "SIG$signal: the program does not catch it"; kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        return
    fi
    kill -"$signal" "$pid"
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 200 ]; do sleep 0.05; waited=$((waited + 1)); done
    if kill -0 "$pid" 2>/dev/null; then
        fail "SIG$signal: still running 10 s later"; kill -KILL "$pid"; wait "$pid" 2>/dev/null
        return
    fi
    wait "$pid"; local status=$?
    if [ "$status" -ne 0 ]; then fail "SIG$signal: status $status, expected 0"; else pass "SIG$signal: status 0"; fi
    rm -f "$err"
}

for signal in TERM INT HUP; do expect_signal_closes "$signal"; done

# Started through nohup, SIGHUP stays ignored; SIGTERM still closes the window.
nohup_keeps_running() {
    env -i "${keep[@]}" QT_QPA_PLATFORM=offscreen HOME="${HOME:-/tmp}" XDG_RUNTIME_DIR="$(mktemp -d)" \
        nohup "$program" >/dev/null 2>&1 &
    local pid=$!
    if ! wait_until_caught "$pid" "$(kill -l TERM)"; then
        fail "nohup: the program does not catch SIGTERM"; kill -KILL "$pid"; wait "$pid" 2>/dev/null; return
    fi
    local ignored; ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$pid/status")
    local ok=true
    if ! (( (16#$ignored >> ($(kill -l HUP) - 1)) & 1 )); then fail "nohup: SIGHUP no longer ignored"; ok=false; fi
    kill -TERM "$pid"; wait "$pid"; local status=$?
    if [ "$status" -ne 0 ]; then fail "nohup: status $status after SIGTERM"
    elif $ok; then pass "nohup: SIGHUP ignored, SIGTERM status 0"; fi
}
nohup_keeps_running

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
