"""What Orca said on a Tab walk through the window, read from its debug log: after every Tab
the control that takes the focus is spoken with its name.
    orca_speech.py ORCA_DEBUG_LOG"""

import re
import sys

from atspi_common import Checks

# The seven tab stops from "Eingabetext bereinigen" on, in tab order, back to it.
STOPS = [
    "Schließen",
    "Unbereinigter Eingabetext",
    "LED-Farbwahl",
    "Lauflicht-Taktzeit in Millisekunden",
    "Test LED-Reihe",
    "Eingabetext löschen",
    "Eingabetext bereinigen",
]
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{'established")


def main():
    checks = Checks("Orca on a Tab walk")
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        spoken = [m.group(1) for m in map(SPOKEN.search, log) if m]
    # What was said after each Tab key, up to the next one.
    after_tab, current = [], None
    for utterance in spoken:
        if utterance.strip() == "tab":
            current = []
            after_tab.append(current)
        elif current is not None:
            current.append(utterance)
    print("    Orca said: " + " | ".join(spoken)[:1500])
    checks.check(len(after_tab) == len(STOPS), f"{len(STOPS)} Tab keys heard", len(after_tab))
    for k, name in enumerate(STOPS):
        said = " ".join(after_tab[k]) if k < len(after_tab) else ""
        checks.check(name in said, f"stop {k + 1} spoken with its name {name!r}", said)
    checks.check(not any("lacks state active" in line for line in open(sys.argv[1], errors="replace")),
                 "Orca finds the active window")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
