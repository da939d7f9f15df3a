#!/usr/bin/env bash
# Checks that every tracked C++ source and header is laid out as .clang-format says, and
# names each file that is not. With --fix, reformats those files in place instead.
#   scripts/format_check.sh          check (exit status 1 when a file differs)
#   scripts/format_check.sh --fix    reformat
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

fix=false
case "${1:-}" in
    "") ;;
    --fix) fix=true ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

# The layout is that of clang-format 14; other versions lay a few constructs out differently.
format="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$format" ]; then
    echo "clang-format not found (Debian package clang-format-14)" >&2
    exit 2
fi

cd "$here"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find app bench conversion fuzz panel tests toolkit ui -name '*.cpp' -o -name '*.h' | sort)
fi

if $fix; then
    "$format" -i --style=file "${files[@]}"
    exit 0
fi

differs=()
for f in "${files[@]}"; do
    if ! "$format" --style=file "$f" | cmp -s - "$f"; then differs+=("$f"); fi
done
if [ "${#differs[@]}" -ne 0 ]; then
    printf 'Not formatted as .clang-format says (scripts/format_check.sh --fix reformats):\n' >&2
    printf '  %s\n' "${differs[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
