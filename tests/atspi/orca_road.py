"""What Orca says on the whole road by keyboard, read from its debug log as it speaks:
the Tab walk with every stop's name, then clean, Memo2 read by flat review line by line and
word by word, generate, transfer, the running light started and heard on the lamp grid's own
focus stop, the reset, and the test sweep. Each step's result must be spoken once, with no
further key, and nothing repeated while the lamps move.
    orca_road.py PROGRAM WORK_DIR first|after
first: Orca is started before the program; after: the program runs first, then Orca starts
and the window must be spoken all the same (the Tab walk and the clean's result)."""

import os
import re
import subprocess
import sys
import time
import warnings

from atspi_common import Atspi, Checks, find_application, states, wait_until, walk
from orca_log import Orca, OrcaBlocked, is_key_echo

# The tab stops from "Eingabetext bereinigen" on, in tab order, back to it: the design's
# stops, then the lamp grid.
STOPS = [
    "Schließen",
    "Unbereinigter Eingabetext",
    "LED-Farbwahl",
    "Lauflicht-Taktzeit in Millisekunden",
    "Test LED-Reihe",
    "Eingabetext löschen",
    "Lauflicht",
    "Eingabetext bereinigen",
]
ALLOWED = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 \"ÄÖÜäöüß€")
LAMPS_TEXT = re.compile(r'Die Lampen zeigen ".*" in Rot')


def cleaned(text):
    return "".join(" " if c == "\n" else c for c in text if c == "\n" or c in ALLOWED)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=False, timeout=10)


def squeeze(text):
    return " ".join(text.split())


class Road:
    def __init__(self, checks, orca, app):
        self.checks = checks
        self.orca = orca
        self.app = app

    def find(self, role, name):
        for obj in walk(self.app):
            if obj.get_role_name() == role and (obj.get_name() or "") == name:
                return obj
        return None

    def focus(self, role, name):
        """Gives the control the focus over AT-SPI and waits until Orca has spoken it."""
        obj = self.find(role, name)
        if not self.checks.check(obj is not None, f"the {role} {name!r} is there"):
            return
        if "focused" not in states(obj):
            Atspi.Component.grab_focus(obj)
            wait_until(3, lambda: "focused" in states(obj))
        self.orca.wait_quiet()

    def press(self, keys, probe, what, seconds=10):
        """Presses the keys and waits until Orca says something probe() accepts; returns it."""
        mark = self.orca.mark()
        key(*keys)
        said = self.orca.wait_said(mark, probe, seconds)
        self.checks.check(said is not None, what, " | ".join(self.orca.said_since(mark))[:600])
        return said

    def tab_walk(self):
        mark = self.orca.mark()
        for name in STOPS:
            self.press(["Tab"], lambda u, n=name: n in u and not is_key_echo(u, "Tab"),
                       f"after Tab the stop {name!r} is spoken")
        tabs = [u for u in self.orca.said_since(mark) if is_key_echo(u, "Tab")]
        self.checks.check(len(tabs) == len(STOPS), f"{len(STOPS)} Tab keys echoed", len(tabs))

    def clean(self, memo1, memo2):
        expected = cleaned(Atspi.Text.get_text(memo1, 0, -1))
        start = squeeze(expected)[:40]
        said = self.press(["Return"], lambda u: start in squeeze(u), "the cleaned text is spoken after clean")
        wait_until(5, lambda: Atspi.Text.get_character_count(memo2) == len(expected))
        return said

    def flat_review_memo2(self, memo2):
        """Moves the flat review down line by line until Memo2's first line is spoken, then
        reads the next line and a word of it."""
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            first = Atspi.Text.get_text_at_offset(memo2, 0, Atspi.TextBoundaryType.LINE_START)
            second = Atspi.Text.get_text_at_offset(memo2, first.end_offset, Atspi.TextBoundaryType.LINE_START)
        lines = [squeeze(first.content), squeeze(second.content)]
        heard = None
        for _ in range(12):
            mark = self.orca.mark()
            key("KP_Page_Up")
            self.orca.wait_quiet(0.5, 4)
            said = [squeeze(u) for u in self.orca.said_since(mark)]
            if any(lines[0] and u == lines[0] for u in said):
                heard = said
                break
        self.checks.check(heard is not None, "flat review reads Memo2's first line", lines[0])
        if heard is None:
            return
        self.press(["KP_Page_Up"], lambda u: squeeze(u) == lines[1], "flat review reads Memo2's next line")
        words = lines[1].split()
        self.press(["KP_Right"], lambda u: squeeze(u) in words[1:3], "flat review reads a word of that line")

    def focus_lamps(self):
        """Tabs to the lamp grid; returns what Orca said when it got there."""
        for _ in range(len(STOPS) + 6):
            mark = self.orca.mark()
            key("Tab")
            said = self.orca.wait_said(mark, lambda u: not is_key_echo(u, "Tab"), 5)
            self.orca.wait_quiet(0.4, 3)
            if said is not None and said.startswith("Lauflicht") and "Taktzeit" not in said:
                return " ".join(self.orca.said_since(mark))
        return None


def main():
    program, work, order = sys.argv[1], sys.argv[2], sys.argv[3]
    checks = Checks(f"Orca on the road ({'Orca started first' if order == 'first' else 'Orca started after'})")
    orca = Orca(work, f"orca-{order}")
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    program_process = None
    err_path = os.path.join(work, f"program-{order}.err")
    try:
        if order == "first":
            orca.start()
        with open(err_path, "w") as err:
            program_process = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=err, env=env)
        app = wait_until(15, lambda: find_application(program_process.pid))
        if not checks.check(app is not None, "the program is on the accessibility bus"):
            return checks.finish()
        wait_until(10, lambda: app.get_child_count() > 0 and "active" in states(app.get_child_at_index(0)))
        mark = orca.mark()
        if order == "after":
            orca.start()
        greeted = orca.wait_said(mark, lambda u: "Eingabetext bereinigen" in u, 15)
        checks.check(greeted is not None, "Orca speaks the focused first step", " | ".join(orca.said_since(mark)))
        orca.wait_quiet()
        road = Road(checks, orca, app)
        road.tab_walk()
        memo1, memo2 = road.find("text", "Unbereinigter Eingabetext"), road.find("text", "Bereinigter Text")
        if not checks.check(memo1 is not None and memo2 is not None, "both memos found"):
            return checks.finish()
        # The walk ends on the first step; a walk that went astray must not make Enter close.
        road.focus("push button", "Eingabetext bereinigen")
        road_start = orca.mark()
        road.clean(memo1, memo2)
        cleaned_start = squeeze(cleaned(Atspi.Text.get_text(memo1, 0, -1)))
        orca.wait_quiet()
        if order == "first":
            road.flat_review_memo2(memo2)
            orca.wait_quiet()
            # Back to the open step, where Enter goes on.
            road.focus("push button", "35 dot Matrix generieren")
            road.press(["Return"], lambda u: re.search(r"\d+ Zeichenzellen", u), "the cell count is spoken after generate")
            lamps = road.press(["Return"], LAMPS_TEXT.search, "the lamps' text is spoken after transfer")
            road.press(["Return"], lambda u: "Lauflicht läuft" in u, "the running light's start is spoken")
            moving = orca.mark()
            time.sleep(3)
            said = orca.said_since(moving)
            checks.check(not any("Lampen zeigen" in u for u in said), "nothing repeated while the lamps move", said)
            at_grid = road.focus_lamps()
            checks.check(at_grid is not None and '" in Rot' in at_grid,
                         "on its focus stop the lamp grid says what it shows", at_grid)
            watching = orca.mark()
            started = time.monotonic()
            time.sleep(6.5)
            took = time.monotonic() - started
            changes = [u for u in orca.said_since(watching) if '" in Rot' in u]
            print(f"    lamp grid spoken {len(changes)} times in {took:.1f} s of running light with the focus on it")
            checks.check(2 <= len(changes) <= took / 2 + 1, "with the focus on the grid, its changes at most every 2 s",
                         changes)
            road.press(["alt+w"], lambda u: "Lauflicht angehalten" in u, "the reset says the running light stopped")
            orca.wait_quiet()
            road.focus("push button", "Test LED-Reihe")
            road.press(["space"], lambda u: "Alle 714 Lampen leuchten in Rot" in u, "the end of the sweep is spoken", 15)
            orca.wait_quiet(1.0)
            # Each result once: up to the lamp grid's own focus stop, and the sweep's end after it.
            said = orca.spoken()[road_start:moving + 1] + orca.said_since(watching)
            for what, pattern in [("the cleaned text", "Bereinigter Text: " + re.escape(cleaned_start[:20])), ("the cell count", r"\d+ Zeichenzellen"),
                                  ("the start", "Lauflicht läuft"), ("the sweep's end", "Alle 714 Lampen")]:
                count = sum(1 for u in said if re.search(pattern, u))
                checks.check(count == 1, f"{what} spoken once", count)
            count = sum(1 for u in orca.spoken()[road_start:moving] if LAMPS_TEXT.search(u))
            checks.check(count == 1, "the lamps' text spoken once before the grid has the focus", count)
        print("    Orca said: " + " | ".join(orca.spoken())[:3000])
    except OrcaBlocked as blocked:
        print(f"FAIL: {blocked}")
        return 1
    finally:
        if program_process is not None:
            program_process.terminate()
            try:
                program_process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                program_process.kill()
        orca.stop()
    err = open(err_path, errors="replace").read()
    checks.check(err == "", "the program wrote nothing to stderr", err[:600])
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
