"""What the checks on the accessibility bus share: finding the program's accessible objects,
bounded waits, events counted while the main loop runs, keys sent with xdotool, and checks
that are counted rather than stopping at the first failure."""

import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TITLE = "35-DOT LED-Lauflicht-Matrix"


class Checks:
    """Counts checks; a failed one is printed with what was seen."""

    def __init__(self, case):
        self.case = case
        self.failures = 0
        self.passes = 0

    def check(self, ok, what, seen=None):
        if ok:
            self.passes += 1
        else:
            self.failures += 1
            print(f"FAIL: {self.case}: {what}" + ("" if seen is None else f" (seen: {seen!r})"))
        return ok

    def finish(self):
        print(f"    {self.case}: {self.passes} checks passed, {self.failures} failed")
        return 1 if self.failures else 0


def wait_until(seconds, probe, step=0.05):
    """Polls probe() until it returns something true, for at most `seconds`; returns its last
    value."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value or time.monotonic() >= deadline:
            return value
        pump(step)


def pump(seconds):
    """Runs the AT-SPI main loop for `seconds`, delivering events to their listeners."""
    GLib.timeout_add(int(seconds * 1000), lambda: (Atspi.event_quit(), False)[1])
    Atspi.event_main()


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def walk(obj, depth=0, limit=12):
    """Every accessible below obj (obj first), depth first."""
    yield obj
    if depth >= limit:
        return
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1, limit)


def interfaces(obj):
    return set(obj.get_interfaces())


def states(obj):
    state_set = obj.get_state_set()
    return {s.value_nick for s in Atspi.StateType.__enum_values__.values() if state_set.contains(s)}


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=False, timeout=10)


class EventCounter:
    """Counts events of one type that come from one object (or from any, with source None)."""

    def __init__(self, event_type, source=None):
        self.events = []
        self.source = source
        self.listener = Atspi.EventListener.new(self._on_event)
        self.listener.register(event_type)
        self.event_type = event_type

    def _on_event(self, event):
        if self.source is None or event.source == self.source:
            self.events.append((time.monotonic(), event.any_data, event.detail1))

    def stop(self):
        self.listener.deregister(self.event_type)

