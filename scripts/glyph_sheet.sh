#!/usr/bin/env bash
# Draws the glyph sheet the tests check (tests/conversion/glyphs.txt) as a picture of lamps:
#   scripts/glyph_sheet.sh [output.png]      (docs/glyph-sheet.png by default)
# Builds the small drawing program in build-test (or LED_BUILD_DIR) first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/docs/glyph-sheet.png}"
build="${LED_BUILD_DIR:-$here/build-test}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLED_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" --target glyph_sheet_picture >/dev/null
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
    "$build/tests/tools/glyph_sheet_picture" "$here/tests/conversion/glyphs.txt" "$out"
echo "glyph sheet: $out"
