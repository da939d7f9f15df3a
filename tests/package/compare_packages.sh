#!/usr/bin/env bash
# Compares two builds of the same package byte for byte. If they differ, names what
# differs: the archive members, the entries of the control and data archives (names,
# modes, owners, sizes, times) and every file whose bytes differ, with the count of
# differing bytes.
#   tests/package/compare_packages.sh FIRST.deb SECOND.deb
set -uo pipefail
first="$(realpath "$1")"
second="$(realpath "$2")"

if cmp -s "$first" "$second"; then
    echo "same bytes: $(sha256sum "$first" | cut -d' ' -f1)  $(basename "$first")"
    exit 0
fi
echo "FAIL: the two builds differ"
sha256sum "$first" "$second"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for side in first second; do
    mkdir -p "$scratch/$side/members"
    (cd "$scratch/$side/members" && ar x "${!side}")
    ar tv "${!side}" >"$scratch/$side/ar-listing"
done
diff -u --label "first: ar members" --label "second: ar members" \
    "$scratch/first/ar-listing" "$scratch/second/ar-listing"

# compare_tree NAME: the tar member NAME (control.tar.*, data.tar.*) of both packages:
# its listing, then the bytes of every file in it.
compare_tree() {
    local member="$1" side file count
    for side in first second; do
        mkdir -p "$scratch/$side/$member.d"
        tar -xf "$scratch/$side/members/$member" -C "$scratch/$side/$member.d"
        tar -tvf "$scratch/$side/members/$member" --full-time | sort -k6 >"$scratch/$side/$member.listing"
    done
    diff -u --label "first: $member" --label "second: $member" \
        "$scratch/first/$member.listing" "$scratch/second/$member.listing"
    while read -r file; do
        if [ ! -f "$scratch/second/$member.d/$file" ]; then
            echo "$member: $file only in the first"
        elif ! cmp -s "$scratch/first/$member.d/$file" "$scratch/second/$member.d/$file"; then
            count="$(cmp -l "$scratch/first/$member.d/$file" "$scratch/second/$member.d/$file" 2>/dev/null | wc -l)"
            echo "$member: $file differs in $count bytes"
        fi
    done < <(cd "$scratch/first/$member.d" && find . -type f | sort)
}
for member in $(ls "$scratch/first/members"); do
    case "$member" in
        debian-binary) cmp -s "$scratch/first/members/$member" "$scratch/second/members/$member" \
                           || echo "debian-binary differs" ;;
        *.tar.*) if [ -f "$scratch/second/members/$member" ]; then
                     cmp -s "$scratch/first/members/$member" "$scratch/second/members/$member" \
                         && echo "$member: same bytes" || { echo "$member: differs"; compare_tree "$member"; }
                 fi ;;
    esac
done
exit 1
