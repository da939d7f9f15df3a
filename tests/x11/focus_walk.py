#!/usr/bin/python3
# Helper of the real-X test stage (scripts/x11_tests.sh): walks the main window's tab
# chain with real Tab keys (xdotool) and reads, over the accessibility bus (AT-SPI), which
# control has the focus and where it is on the screen.
#   focus_walk.py MAX_STEPS [AWAY_FROM]
# Walks the chain once round, back to the control that had the focus, and prints one
# "name x y width height" line per control; exits 2 when the program does not show on the
# bus, no control has the focus or the walk is not back after MAX_STEPS Tabs. With AWAY_FROM
# (a name as printed), the walk starts once the focus has left that control, as a key sent
# just before moves it on.
import subprocess
import sys
import time

import pyatspi


def find_application(seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "led-matrix":
                return app
        time.sleep(0.2)
    return None


def focused(node, depth=0):
    try:
        if depth > 0 and node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return None
    for child in children:
        if child is not None:
            found = focused(child, depth + 1)
            if found is not None:
                return found
    return None


def describe(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    name = (node.name or node.getRoleName()).replace(" ", "_")
    return name, (extents.x, extents.y, extents.width, extents.height)


def wait_for_focus(app, before, seconds=5):
    # The focus moves some time after the key; wait for the next control (or give up and
    # report where it is).
    deadline = time.time() + seconds
    while True:
        node = focused(app)
        if node is not None:
            seen = describe(node)
            if seen != before or time.time() > deadline:
                return seen
        elif time.time() > deadline:
            return None
        time.sleep(0.05)


def wait_for_focus_away(app, name, seconds=10):
    deadline = time.time() + seconds
    while True:
        seen = wait_for_focus(app, None)
        if seen is None or seen[0] != name or time.time() > deadline:
            return seen
        time.sleep(0.05)


def main():
    steps = int(sys.argv[1])
    away_from = sys.argv[2] if len(sys.argv) > 2 else None
    app = find_application()
    if app is None:
        print("the program does not show on the accessibility bus", file=sys.stderr)
        return 2
    first = seen = wait_for_focus_away(app, away_from)
    for _ in range(steps):
        if seen is None:
            print("no control has the focus", file=sys.stderr)
            return 2
        name, (x, y, w, h) = seen
        print(name, x, y, w, h, flush=True)
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        seen = wait_for_focus(app, seen)
        # Back at the first control (by name: the window may have settled meanwhile).
        if seen is not None and seen[0] == first[0]:
            return 0
    print("the walk did not come back to", first[0], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
