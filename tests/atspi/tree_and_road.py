"""The window as a screen reader reads it over AT-SPI: the role, name, interfaces and states
of every control, the cleaned text through Memo2's text interface, the spinner's value and its
announcement, and the lamp grid's description after a full test sweep and while the running
light runs.
    tree_and_road.py PROGRAM"""

import subprocess
import sys
import time
import warnings

from atspi_common import (TITLE, Atspi, Checks, EventCounter, find_application, interfaces, key, pump,
                          states, wait_until, walk)

# Role, name, interfaces and states each control must have, and states it must not have.
CONTROLS = [
    # control, role, name, interfaces, states, absent states
    ("Panel1", "panel", "", set(), {"showing"}, set()),
    ("GroupBox1", "panel", "35 DOT LED-Lauflicht Eingabe", set(), {"showing"}, set()),
    ("GroupBox2", "panel", "Lauflicht", set(), {"showing"}, set()),
    ("GroupBox3", "panel", "Eingabe-Parameter", set(), {"showing"}, set()),
    ("BitBtn1", "push button", "Eingabetext bereinigen", {"Action"}, {"enabled", "focusable", "focused"}, set()),
    ("BitBtn2", "push button", "35 dot Matrix generieren", {"Action"}, {"focusable"}, {"enabled"}),
    ("BitBtn3", "push button", "Schließen", {"Action"}, {"enabled", "focusable"}, set()),
    ("BitBtn4", "push button", "Text eintragen", {"Action"}, {"focusable"}, {"enabled"}),
    ("BitBtn5", "push button", "Lauflicht starten", {"Action"}, {"focusable"}, {"enabled"}),
    ("BitBtn6", "push button", "Wiederholen", {"Action"}, {"focusable"}, {"enabled"}),
    ("Button1", "push button", "Test LED-Reihe", {"Action"}, {"enabled", "focusable"}, set()),
    ("Button2", "push button", "Eingabetext löschen", {"Action"}, {"enabled", "focusable"}, set()),
    ("Memo1", "text", "Unbereinigter Eingabetext", {"Text", "EditableText"},
     {"enabled", "focusable", "editable", "multi-line"}, {"read-only"}),
    ("Memo2", "text", "Bereinigter Text", {"Text"}, {"multi-line", "read-only"}, {"enabled", "editable"}),
    ("Edit1", "text", "derzeit maximal mögliche Anzahl Eingabezeichen", {"Text"}, set(), {"enabled"}),
    ("Edit2", "text", "LED-Farbe", {"Text"}, set(), {"enabled"}),
    ("UpDown1", "spin button", "LED-Farbwahl", {"Value", "Text"}, {"enabled", "focusable"}, set()),
    ("ScrollBar1", "scroll bar", "Lauflicht-Taktzeit in Millisekunden", {"Value"}, {"enabled", "focusable"}, set()),
]
# Roles that hold a control's name rather than being a control of their own.
CAPTION_ROLES = {"label", "panel", "frame", "filler", "application"}
ALLOWED = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 \"ÄÖÜäöüß€")


def cleaned(text):
    """What cleaning makes of a memo's text as AT-SPI gives it (a line break is CR LF)."""
    return "".join(" " if c == "\n" else c for c in text if c == "\n" or c in ALLOWED)


def by_role_and_name(objects, role, name):
    return [o for o in objects if o.get_role_name() == role and (o.get_name() or "") == name]


def children_names(obj):
    return [obj.get_child_at_index(i).get_name() for i in range(obj.get_child_count())]


def text_of(obj):
    return Atspi.Text.get_text(obj, 0, -1)


def check_tree(checks, app):
    objects = list(walk(app))
    frames = [o for o in objects if o.get_role_name() == "frame"]
    print("    roles: " + ", ".join(f"{o.get_role_name()} {o.get_name()!r}" for o in objects
                                   if o.get_role_name() in ("frame", "filler", "panel", "spin button")))
    checks.check(len(frames) == 1, "exactly one frame", [f.get_name() for f in frames])
    window = app.get_child_at_index(0) if app.get_child_count() else None
    checks.check(window is not None and window.get_role_name() == "frame" and window.get_name() == TITLE,
                 "the window is the frame with the title",
                 window and (window.get_role_name(), window.get_name()))
    if window is not None:
        checks.check("active" in states(window), "the window is active", sorted(states(window)))
    found = {}
    for control, role, name, wanted_ifs, wanted_states, absent_states in CONTROLS:
        matches = by_role_and_name(objects, role, name)
        if control == "Panel1":
            # The scroll box around Panel1 is an unnamed panel too; Panel1 holds the group boxes.
            matches = [m for m in matches if "35 DOT LED-Lauflicht Eingabe" in children_names(m)]
        if not checks.check(len(matches) == 1, f"{control}: one {role} named {name!r}", len(matches)):
            continue
        obj = found[control] = matches[0]
        checks.check(wanted_ifs <= interfaces(obj), f"{control}: interfaces {sorted(wanted_ifs)}",
                     sorted(interfaces(obj)))
        seen = states(obj)
        checks.check(wanted_states <= seen and not (absent_states & seen),
                     f"{control}: states {sorted(wanted_states)}, not {sorted(absent_states)}", sorted(seen))
    grids = by_role_and_name(objects, "filler", "Lauflicht") + by_role_and_name(objects, "image", "Lauflicht")
    if checks.check(len(grids) == 1, "one lamp grid named 'Lauflicht'", len(grids)):
        found["LampGrid"] = grids[0]
    names = [o.get_name() for o in objects if o.get_role_name() not in CAPTION_ROLES and o.get_name()]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    checks.check(not duplicates, "no two controls share a name", duplicates)
    return found


def check_clean(checks, found):
    memo1, memo2 = found.get("Memo1"), found.get("Memo2")
    if memo1 is None or memo2 is None:
        return
    expected = cleaned(text_of(memo1))
    inserted = EventCounter("object:text-changed:insert", memo2)
    key("Return")  # the focus is on "Eingabetext bereinigen"
    if not checks.check("Text" in interfaces(memo2), "Memo2 offers the text interface", sorted(interfaces(memo2))):
        return
    seen = wait_until(5, lambda: text_of(memo2) == expected and expected)
    checks.check(seen, "Memo2's text is the cleaned text", text_of(memo2)[:80])
    checks.check(Atspi.Text.get_character_count(memo2) == len(expected), "Memo2's character count",
                 Atspi.Text.get_character_count(memo2))
    wait_until(3, lambda: inserted.events)
    inserted.stop()
    checks.check(len(inserted.events) == 1 and inserted.events[0][2] == 0 and inserted.events[0][1] == expected,
                 "setting Memo2's text tells the inserted text", [(e[1][:20], e[2]) for e in inserted.events])
    # Where its characters are, as flat review asks: inside Memo2, the second line below the first.
    box = Atspi.Component.get_extents(memo2, Atspi.CoordType.SCREEN)
    first = Atspi.Text.get_character_extents(memo2, 0, Atspi.CoordType.SCREEN)
    checks.check(first.width > 0 and box.x <= first.x < box.x + box.width and box.y <= first.y < box.y + box.height,
                 "Memo2's first character lies inside it", (first.x, first.y, first.width, first.height))
    lines, offset = [], 0
    while offset < len(expected) and len(lines) < 100:
        # The boundary form of the call, as screen readers use it (Qt answers no other).
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            line = Atspi.Text.get_text_at_offset(memo2, offset, Atspi.TextBoundaryType.LINE_START)
        if not checks.check(line.start_offset == offset and line.end_offset > offset,
                            f"a line starts at {offset}", (line.start_offset, line.end_offset)):
            break
        lines.append(line.content)
        offset = line.end_offset
    checks.check(len(lines) >= 2 and "".join(lines) == expected, "Memo2's lines make up its text",
                 [len(l) for l in lines])


def check_spinner(checks, found):
    spinner = found.get("UpDown1")
    if spinner is None or "Value" not in interfaces(spinner):
        checks.check(False, "UpDown1 offers the value interface")
        return
    checks.check((Atspi.Value.get_minimum_value(spinner), Atspi.Value.get_maximum_value(spinner)) == (1, 5),
                 "the spinner runs from 1 to 5",
                 (Atspi.Value.get_minimum_value(spinner), Atspi.Value.get_maximum_value(spinner)))
    checks.check(Atspi.Value.get_current_value(spinner) == 1 and text_of(spinner) == "Rot",
                 "the spinner starts at 1, Rot", (Atspi.Value.get_current_value(spinner), text_of(spinner)))
    counter = EventCounter("object:property-change:accessible-value", spinner)
    Atspi.Component.grab_focus(spinner)
    wait_until(3, lambda: "focused" in states(spinner))
    key("Up")
    wait_until(3, lambda: counter.events)
    checks.check(len(counter.events) == 1, "one value event for one step up", len(counter.events))
    checks.check(Atspi.Value.get_current_value(spinner) == 2 and text_of(spinner) == "Grün",
                 "the spinner stands at 2, Grün", (Atspi.Value.get_current_value(spinner), text_of(spinner)))
    key("Down")
    wait_until(3, lambda: len(counter.events) >= 2)
    checks.check(Atspi.Value.get_current_value(spinner) == 1 and text_of(spinner) == "Rot",
                 "back at 1, Rot", (Atspi.Value.get_current_value(spinner), text_of(spinner)))
    counter.stop()


def check_sweep(checks, found):
    grid, button = found.get("LampGrid"), found.get("Button1")
    if grid is None or button is None:
        return
    counter = EventCounter("object:property-change:accessible-description", grid)
    Atspi.Component.grab_focus(button)
    wait_until(3, lambda: "focused" in states(button))
    started = time.monotonic()
    key("space")
    done = "Alle 714 Lampen leuchten in Rot"
    seen = wait_until(8, lambda: grid.get_description() == done)
    took = time.monotonic() - started
    checks.check(seen, "after a full sweep the grid says all lamps are lit", grid.get_description())
    print(f"    description events during the sweep ({took:.2f} s): {len(counter.events)}")
    # At most one in two seconds, and the end at once.
    checks.check(1 <= len(counter.events) <= took / 2 + 2, "a few description events during the sweep",
                 len(counter.events))
    counter.stop()


def check_running_light(checks, found):
    grid, generate = found.get("LampGrid"), found.get("BitBtn2")
    if grid is None or generate is None:
        return
    Atspi.Component.grab_focus(generate)
    wait_until(3, lambda: "focused" in states(generate))
    key("Return", "Return")  # generate, transfer
    seen = wait_until(5, lambda: grid.get_description().startswith('"'))
    checks.check(seen and grid.get_description().endswith('" in Rot'), "the transfer describes the text",
                 grid.get_description())
    counter = EventCounter("object:property-change:accessible-description", grid)
    key("Return")  # start the running light, at 10 ms a step
    pump(5.0)
    count = len(counter.events)
    counter.stop()
    print(f"    description events in 5 s of running light at 10 ms: {count}")
    checks.check(2 <= count <= 3, "at most one description change in two seconds", count)
    gaps = [b[0] - a[0] for a, b in zip(counter.events, counter.events[1:])]
    checks.check(all(g >= 1.9 for g in gaps), "two seconds between changes", [round(g, 3) for g in gaps])
    checks.check(grid.get_description().startswith('"'), "the description names characters", grid.get_description())


def main():
    checks = Checks("tree and road")
    program = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL)
    try:
        app = wait_until(15, lambda: find_application(program.pid))
        if not checks.check(app is not None, "the program is on the accessibility bus"):
            return checks.finish()
        wait_until(10, lambda: app.get_child_count() > 0 and "active" in states(app.get_child_at_index(0)))
        found = check_tree(checks, app)
        check_clean(checks, found)
        check_spinner(checks, found)
        check_sweep(checks, found)
        check_running_light(checks, found)
    finally:
        program.terminate()
        try:
            program.wait(timeout=5)
        except subprocess.TimeoutExpired:
            program.kill()
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
