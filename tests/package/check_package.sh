#!/usr/bin/env bash
# Checks a built Debian package: its file list, its control fields, lintian, the AppStream
# entry and the desktop entry with their English defaults and German translations, the
# manual pages, the icon at every size, and that the unpacked program starts, shows its
# window and stays up until it is ended.
#   tests/package/check_package.sh path/to/led-matrix_<version>_<arch>.deb
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
deb="$(realpath "$1")"
app_id="io.github.led_matrix.LedMatrix"
title="35-DOT LED-Lauflicht-Matrix"
status=0
fail() { echo "FAIL: $*"; status=1; }

version="$(sed -n 's/^project(LedMatrix VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "led-matrix_${version}_${arch}.deb" ] \
    || fail "file name $(basename "$deb"), expected led-matrix_${version}_${arch}.deb"

# The file list: exactly these files, owned by root, nothing else.
expected_files="./usr/bin/led-matrix
./usr/share/applications/$app_id.desktop
./usr/share/doc/led-matrix/changelog.gz
./usr/share/doc/led-matrix/copyright
./usr/share/icons/hicolor/64x64/apps/led-matrix.png
./usr/share/icons/hicolor/scalable/apps/led-matrix.svg
./usr/share/man/de/man1/led-matrix.1.gz
./usr/share/man/man1/led-matrix.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
listing="$(dpkg-deb -c "$deb")" || fail "dpkg-deb -c"
files="$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sort)"
[ "$files" = "$expected_files" ] || { fail "file list"; diff <(echo "$expected_files") <(echo "$files"); }
awk '$2 != "root/root" {print "FAIL: not owned by root: " $6; bad=1} END {exit bad}' <<<"$listing" || status=1
grep -q '^-rwxr-xr-x .* \./usr/bin/led-matrix$' <<<"$listing" || fail "usr/bin/led-matrix is not rwxr-xr-x"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "led-matrix" ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), CMake says $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
for f in Maintainer Section Priority Installed-Size Homepage; do
    [ -n "$(field "$f")" ] || fail "no $f field"
done
depends="$(field Depends)"
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
# The libraries the binary links come from dpkg-shlibdeps with version bounds; the
# German Qt strings and the fonts are loaded at run time and named by hand.
for dep in 'libc6 (>= ' 'libstdc++6 (>= ' 'libqt6core6 (>= ' 'libqt6gui6 (>= ' \
           'libqt6widgets6 (>= ' 'qt6-translations-l10n' 'fonts-liberation'; do
    grep -qF "$dep" <<<"$depends" || fail "Depends lacks $dep"
done
# Qt's Wayland plugin and its SVG icon engine; the run set-up installs both.
[ "$(field Recommends)" = "qt6-wayland, libqt6svg6" ] || fail "Recommends: $(field Recommends)"
# Every dependency names a package this machine knows and has installed.
while read -r name; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" \
        || fail "dependency $name is not an installed package here"
done < <(tr ',' '\n' <<<"$depends, $(field Recommends)" | sed 's/(.*)//; s/|.*//; s/ //g' | grep .)
description="$(field Description)"
synopsis="$(head -n1 <<<"$description")"
[ -n "$synopsis" ] && [ "${#synopsis}" -lt 80 ] || fail "synopsis '$synopsis'"
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description"

# lintian, pedantic and with the informational tags shown: no tag at all.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
echo "lintian -i -I -E --pedantic:"
lintian_status=0
lintian -i -I -E --pedantic --fail-on error,warning,info,pedantic,experimental "$deb" \
    >"$scratch/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian"
if [ "$lintian_status" -eq 0 ] && ! grep -q '^[EWIPXO]: ' "$scratch/lintian"; then
    echo "(no tags)"
else
    fail "lintian (status $lintian_status)"
fi
dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x"
root="$scratch/root"

# AppStream and desktop entry, from the unpacked package. The URL checks stay off: the
# homepage and the screenshot are where the project will be published, and the test
# does not depend on the network.
echo "appstreamcli:"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "launchable"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
bash "$here/tests/package/check_translations.sh" "$root/usr" "$title" || status=1

# Both manual pages carry the version and name in SEE ALSO only files of the package.
for page in man/man1 man/de/man1; do
    text="$(zcat "$root/usr/share/$page/led-matrix.1.gz")" || { fail "$page: not gzip"; continue; }
    grep -q '^\.TH LED-MATRIX 1 .*led-matrix '"$version" <<<"$text" || fail "$page: header"
    see_also="$(sed -n '/^\.SH \(SEE ALSO\|SIEHE AUCH\)$/,/^\.SH /p' <<<"$text")"
    [ -n "$see_also" ] || fail "$page: no SEE ALSO section"
    ! grep -qi 'README\|source tree\|Quell' <<<"$see_also" || fail "$page: SEE ALSO names the source tree"
    while read -r path; do
        [ -e "$root$path" ] && echo "$page names $path" || fail "$page: SEE ALSO names $path, not in the package"
    done < <(grep -o '/usr/[^ ]*[^ ,.;]' <<<"$see_also")
done

# The theme icon at every size a desktop draws it: Qt's SVG icon engine renders the
# scalable icon; without it Qt hands out the 64-pixel PNG at 128 and 256.
echo "icon:"
if cmake -S "$here/tests/package/icon_probe" -B "$scratch/icon_probe" -G Ninja >"$scratch/probe.log" 2>&1 \
   && cmake --build "$scratch/icon_probe" >>"$scratch/probe.log" 2>&1; then
    [ -f /usr/share/icons/hicolor/index.theme ] || fail "no /usr/share/icons/hicolor/index.theme (hicolor-icon-theme)"
    mkdir -p -m 700 "$scratch/runtime"
    XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
        "$scratch/icon_probe/icon_probe" "$root/usr/share/icons" led-matrix \
        || fail "icon not drawn at the size asked for"
else
    cat "$scratch/probe.log"
    fail "icon probe did not build"
fi

# Waits (wait_for), the program's window (find_program_window), the virtual X server.
source "$here/scripts/display_lib.sh"

# The unpacked program finds every library it needs.
program="$root/usr/bin/led-matrix"
missing_libs="$(ldd "$program" 2>&1 | grep 'not found')"
[ -z "$missing_libs" ] || fail "missing libraries: $missing_libs"

# Whether the process PID has ended or waits in its event loop (its main thread asleep in
# poll), which it reaches once it has started up.
gone_or_idle() { ! kill -0 "$1" 2>/dev/null || case "$(cat "/proc/$1/wchan" 2>/dev/null)" in *poll*) true ;; *) false ;; esac; }

# start_and_end PLATFORM: starts the unpacked program, waits until it has started up (on
# xcb: until its window is shown), checks that it is still up, ends it with SIGTERM and
# checks how it ended: a clean exit (0) or the default action of SIGTERM (143), no crash,
# no loader or plug-in error on stderr.
start_and_end() {
    local platform="$1" log="$scratch/stderr-$1" pid code
    QT_QPA_PLATFORM="$platform" "$program" 2>"$log" &
    pid=$!
    wait_for 20 gone_or_idle "$pid"
    if [ "$platform" = xcb ]; then
        local window=""
        find_program_window "$pid" 20 && window="$win"
        if [ -n "$window" ]; then
            xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "xcb: window not viewable"
            # The desktop finds the window's entry (and its icon) by this class.
            local class wanted
            class="$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')"
            wanted="$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$app_id.desktop")"
            [ -n "$class" ] && [ "$class" = "$wanted" ] \
                || fail "xcb: WM_CLASS '$class', desktop entry says StartupWMClass=$wanted"
        else
            fail "xcb: no visible window named '$title'"
        fi
    fi
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
        wait "$pid"; code=$?
        case "$code" in
            0|143) echo "$platform: started up, ended by SIGTERM with status $code" ;;
            *) fail "$platform: status $code after SIGTERM" ;;
        esac
    else
        wait "$pid"; code=$?
        fail "$platform: ended by itself at start-up (status $code)"
    fi
    if grep -E 'error while loading shared libraries|Could not load the Qt platform plugin|cannot open shared object' "$log"; then
        fail "$platform: loader error"
    fi
}
start_and_end offscreen

# The same on a real X server, where the window can be seen from outside.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xwininfo >/dev/null \
   && command -v xprop >/dev/null; then
    xvfb_pid=""
    trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
    if start_xvfb 1680x800 "$scratch"; then start_and_end xcb; else fail "Xvfb did not start"; fi
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
else
    fail "Xvfb, xdotool, xwininfo or xprop missing"
fi

[ "$status" -eq 0 ] && echo "package ok: $deb"
exit "$status"
