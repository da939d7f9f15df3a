#!/usr/bin/env bash
# Installs the built program into a scratch prefix and checks what lands where:
#   check_install.sh BUILD_DIR SCRATCH_PREFIX
set -euo pipefail
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for f in bin/led-matrix share/applications/led-matrix.desktop \
         share/icons/hicolor/scalable/apps/led-matrix.svg share/icons/hicolor/64x64/apps/led-matrix.png; do
    if [ ! -f "$prefix/$f" ]; then echo "missing: $f"; status=1; fi
done
[ -x "$prefix/bin/led-matrix" ] || { echo "not executable: bin/led-matrix"; status=1; }
# Nothing but the program, its desktop entry and its icons.
extra="$(cd "$prefix" && find . -type f | sort | grep -v -E '^\./(bin/led-matrix|share/applications/led-matrix\.desktop|share/icons/hicolor/.*/apps/led-matrix\.(svg|png))$' || true)"
[ -z "$extra" ] || { echo "unexpected files installed:"; echo "$extra"; status=1; }
desktop-file-validate "$prefix/share/applications/led-matrix.desktop" || status=1
grep -q '^Exec=led-matrix$' "$prefix/share/applications/led-matrix.desktop" || { echo "Exec line"; status=1; }
grep -q '^Name=35-DOT LED-Lauflicht-Matrix$' "$prefix/share/applications/led-matrix.desktop" || { echo "Name line"; status=1; }
[ "$status" -eq 0 ] && echo "install layout ok"
exit "$status"
