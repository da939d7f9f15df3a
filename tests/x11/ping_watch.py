#!/usr/bin/env python3
"""Whether a window answers the window manager's ping (_NET_WM_PING) throughout.

  ping_watch.py WINDOW SECONDS

Sends the window a ping every 100 ms for SECONDS and waits for each answer (the window
sends it back to the root window). Prints one line at the end: "pings N answered A
slowest S ms late L", where late counts the pings answered after 1 s or never; exits 1
when any was late.
"""
import select
import sys
import time

from Xlib import X, display
from Xlib.protocol import event

Late = 1.0


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    window_id, seconds = int(sys.argv[1], 0), float(sys.argv[2])
    d = display.Display()
    root = d.screen().root
    # Qt sends the answer to the root window for StructureNotify and SubstructureRedirect.
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    protocols, ping = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("_NET_WM_PING")
    window = d.create_resource_object("window", window_id)
    sent, answered, slowest, late = 0, 0, 0.0, 0
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        sent += 1
        stamp = sent  # the ping's number travels as its time stamp
        window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                              data=(32, [ping, stamp, window_id, 0, 0])), event_mask=0)
        d.flush()
        asked = time.monotonic()
        got = None
        while got is None and time.monotonic() - asked < Late + 1:
            while d.pending_events():
                e = d.next_event()
                if (e.type == X.ClientMessage and e.client_type == protocols and e.data[1][0] == ping
                        and e.data[1][1] == stamp):
                    got = time.monotonic() - asked
            if got is None:
                select.select([d], [], [], 0.02)
        if got is not None:
            answered += 1
            slowest = max(slowest, got)
        if got is None or got > Late:
            late += 1
            print(f"late: the ping sent at {int((asked - start) * 1000)} ms", file=sys.stderr, flush=True)
        time.sleep(max(0.0, 0.1 - (time.monotonic() - asked)))
    print(f"pings {sent} answered {answered} slowest {int(slowest * 1000)} ms late {late}", flush=True)
    sys.exit(1 if late else 0)


if __name__ == "__main__":
    main()
