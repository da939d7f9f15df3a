#!/usr/bin/env bash
# Checks that the installed desktop entry and AppStream entry are English by default with
# German translations, as freedesktop.org and AppStream expect, and that the German name
# is the window's title:
#   check_translations.sh PREFIX TITLE      (PREFIX: /usr of an unpacked package, say)
set -uo pipefail
prefix="$1"
title="$2"
app_id=io.github.led_matrix.LedMatrix
desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
status=0
fail() { echo "FAIL: $*"; status=1; }

# Desktop entry: every shown text has a default and a German value, and they differ.
value() { sed -n "s/^$1=//p" "$desktop"; }
for key in Name GenericName Comment Keywords; do
    english="$(value "$key")"
    german="$(value "$key\\[de\\]")"
    [ -n "$english" ] || fail "desktop entry: no $key"
    [ -n "$german" ] || fail "desktop entry: no $key[de]"
    [ "$english" != "$german" ] || fail "desktop entry: $key and $key[de] are both '$english'"
done
[ "$(value 'Name\[de\]')" = "$title" ] || fail "desktop entry: Name[de] is not '$title'"

# AppStream: the untranslated name, summary, paragraphs and list items are the English
# ones, each with one German twin; no element claims to be English explicitly.
count() { grep -c -E "^ *<$1>" "$metainfo"; }
count_de() { grep -c -E "^ *<$1 xml:lang=\"de\">" "$metainfo"; }
for element in name summary p li caption; do
    [ "$(count "$element")" -ge 1 ] || fail "AppStream: no untranslated <$element>"
    [ "$(count "$element")" = "$(count_de "$element")" ] \
        || fail "AppStream: $(count "$element") <$element> but $(count_de "$element") in German"
done
grep -q "^ *<name xml:lang=\"de\">$title</name>" "$metainfo" || fail "AppStream: German name is not '$title'"
! grep -q "^ *<name>$title</name>" "$metainfo" || fail "AppStream: the default name is the German one"
! grep -q 'xml:lang="en' "$metainfo" || fail "AppStream: an element marked xml:lang=\"en\""

[ "$status" -eq 0 ] && echo "translations ok: English defaults, German for [de] and xml:lang=\"de\""
exit "$status"
