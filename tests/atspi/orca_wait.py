"""Waits until Orca has spoken the control that took the focus after the N-th Tab key (N = 0:
the control that had the focus when the window opened), read from Orca's debug log while Orca
runs (scripts/atspi_tests.sh makes Orca write it line by line).
    orca_wait.py ORCA_DEBUG_LOG N SECONDS
Exits 0 once Orca has finished handling that focus change and spoke in it, 1 when SECONDS ran
out first."""

import re
import sys
import time

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{'established")
# Orca frames the handling of each event: "vvvvv PROCESS OBJECT EVENT object:state-changed:focused
# vvvvv" before, the same with "^^^^^" after.
BEGIN = re.compile(r"^vvvvv PROCESS (.*) vvvvv")
END = re.compile(r"^\^\^\^\^\^ PROCESS (.*) \^\^\^\^\^")


def focus_spoken(lines, tabs_wanted):
    tabs, in_focus_event, spoke = 0, False, False
    for line in lines:
        begin, end, said = BEGIN.match(line), END.match(line), SPOKEN.search(line)
        if begin:
            event = begin.group(1)
            in_focus_event = event.startswith("OBJECT EVENT") and ("focused" in event or "focus:" in event)
            spoke = False
        elif said:
            if said.group(1).strip() == "tab":
                tabs += 1
            elif in_focus_event:
                spoke = True
        elif end and in_focus_event:
            if spoke and tabs >= tabs_wanted:
                return True
            in_focus_event = False
    return False


def main():
    path, tabs_wanted, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    deadline = time.monotonic() + seconds
    while True:
        with open(path, encoding="utf-8", errors="replace") as log:
            if focus_spoken(log, tabs_wanted):
                return 0
        if time.monotonic() >= deadline:
            return 1
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main())
