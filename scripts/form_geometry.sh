# The designed geometry of a widget of the form, read from ui/Unit1.ui, the one place that
# holds it (the program reads it from there too): form_geometry NAME prints "x y width
# height" (for Form1 its outer geometry on the screen, for the others relative to their
# parent). Sourced by the scripts that check or picture the window.
form_geometry_ui="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/ui/Unit1.ui"
form_geometry() {
    local found
    found="$(sed -n "/name=\"$1\">/{n;s|.*<rect><x>\([0-9]*\)</x><y>\([0-9]*\)</y><width>\([0-9]*\)</width><height>\([0-9]*\)</height>.*|\1 \2 \3 \4|p;q}" "$form_geometry_ui")"
    [ -n "$found" ] || { echo "form_geometry: no geometry for $1 in $form_geometry_ui" >&2; return 1; }
    echo "$found"
}
