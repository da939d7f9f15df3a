#!/usr/bin/env bash
# Installs the built program into a scratch prefix and checks what lands where (the
# Debian package has the same files below /usr, see tests/package):
#   check_install.sh BUILD_DIR SCRATCH_PREFIX
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

app_id=io.github.led_matrix.LedMatrix
desktop="share/applications/$app_id.desktop"
metainfo="share/metainfo/$app_id.metainfo.xml"
manpages=(share/man/man1/led-matrix.1.gz share/man/de/man1/led-matrix.1.gz)
status=0
for f in bin/led-matrix "$desktop" "$metainfo" "${manpages[@]}" \
         share/doc/led-matrix/copyright share/doc/led-matrix/changelog.gz \
         share/icons/hicolor/scalable/apps/led-matrix.svg share/icons/hicolor/64x64/apps/led-matrix.png; do
    if [ ! -f "$prefix/$f" ]; then echo "missing: $f"; status=1; fi
done
[ -x "$prefix/bin/led-matrix" ] || { echo "not executable: bin/led-matrix"; status=1; }
# Nothing but the program, its desktop and AppStream entries, its icons, its manual pages
# (English and German) and its copyright and changelog.
extra="$(cd "$prefix" && find . -type f | sort | grep -v -x -F \
    -e ./bin/led-matrix -e "./$desktop" -e "./$metainfo" \
    -e "./${manpages[0]}" -e "./${manpages[1]}" \
    -e ./share/doc/led-matrix/copyright -e ./share/doc/led-matrix/changelog.gz \
    -e ./share/icons/hicolor/scalable/apps/led-matrix.svg \
    -e ./share/icons/hicolor/64x64/apps/led-matrix.png || true)"
[ -z "$extra" ] || { echo "unexpected files installed:"; echo "$extra"; status=1; }
desktop-file-validate "$prefix/$desktop" || status=1
grep -q '^Exec=led-matrix$' "$prefix/$desktop" || { echo "Exec line"; status=1; }
# English by default, German for [de]; the German name is the window's title.
bash "$here/tests/package/check_translations.sh" "$prefix" "35-DOT LED-Lauflicht-Matrix" || status=1
# The manual pages are compressed without a name or time stamp.
for page in "${manpages[@]}"; do
    gzip -t "$prefix/$page" || status=1
    file -b "$prefix/$page" | grep -q -E 'max compression' || { echo "$page not gzip -9"; status=1; }
    file -b "$prefix/$page" | grep -q -E 'was "|last modified: [A-Z]' && { echo "$page: gzip with name or time stamp"; status=1; }
done
[ "$status" -eq 0 ] && echo "install layout ok"
exit "$status"
