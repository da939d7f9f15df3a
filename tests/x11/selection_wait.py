#!/usr/bin/python3
"""Helper of the real-X test stage (scripts/x11_tests.sh): waits until a program has taken
the clipboard, so that a case reads or pastes it only once the owner it needs holds it.
    selection_wait.py owner                  prints the window that owns the clipboard (0: none)
    selection_wait.py changed OWNER SECONDS  waits until a window other than OWNER owns it
    selection_wait.py keys SECONDS KEY...    sends the keys (xdotool key) and waits until a
                                             program takes the clipboard, even the one that
                                             holds it already
Exits 1 when SECONDS ran out first."""

import select
import subprocess
import sys
import time

from Xlib import display
from Xlib.ext import xfixes


def owner_id(d, selection):
    owner = d.get_selection_owner(selection)
    return getattr(owner, "id", owner) or 0


def wait_changed(d, selection, before, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if owner_id(d, selection) not in (0, before):
            return 0
        time.sleep(0.02)
    return 1


def keys_then_owner(d, selection, seconds, keys):
    # Told of every SetSelectionOwner, also one by the program that owns it already.
    d.xfixes_query_version()
    d.xfixes_select_selection_input(d.screen().root, selection, xfixes.XFixesSetSelectionOwnerNotifyMask)
    d.sync()
    subprocess.run(["xdotool", "key", *keys], check=True, timeout=seconds)
    deadline = time.monotonic() + seconds
    while True:
        while d.pending_events():
            event = d.next_event()
            if event.__class__.__name__ == "SetSelectionOwnerNotify" and getattr(event.owner, "id", event.owner):
                return 0
        left = deadline - time.monotonic()
        if left <= 0:
            return 1
        select.select([d], [], [], left)


def main():
    d = display.Display()
    clipboard = d.intern_atom("CLIPBOARD")
    args = sys.argv[1:]
    if args == ["owner"]:
        print(owner_id(d, clipboard))
        return 0
    if len(args) == 3 and args[0] == "changed":
        return wait_changed(d, clipboard, int(args[1]), float(args[2]))
    if len(args) >= 3 and args[0] == "keys":
        return keys_then_owner(d, clipboard, float(args[1]), args[2:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
