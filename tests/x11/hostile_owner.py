#!/usr/bin/env python3
"""Helpers of the real-X test stage for clipboard owners that do not answer.

  hostile_owner.py silent         owns CLIPBOARD and PRIMARY and answers no request at all
  hostile_owner.py formats-only   owns both and answers the list of formats, never the text
  hostile_owner.py incremental MB owns CLIPBOARD with MB megabytes of text, which it sends in
                                  pieces (INCR), to one requestor at a time: while a transfer
                                  runs, it refuses every other request
  hostile_owner.py cursor SECONDS samples the cursor every 20 ms and prints one line per
                                  sample: milliseconds since the start, then "rest" for the
                                  cursor of the first sample, "busy" for the cursor font's
                                  watch and "other" for any other (a theme's busy cursor)
  hostile_owner.py MODE           owns CLIPBOARD and PRIMARY with a text "Grüße ÄÖÜ", offered
                                  and sent as MODE says:
      empty-targets      an empty list of formats
      latin1-for-utf8    offers UTF8_STRING, sends STRING (Latin-1) for it
      format16           offers UTF8_STRING, sends it in format 16
      utf8-mime-only     offers text/plain;charset=utf-8 and nothing else
      drip               in pieces (INCR) of one byte, each 4.5 s after the last was read
      endless            in pieces of 4 kB every 10 ms, without end
      endless-fast       in pieces of 64 kB as fast as they are read, without end
      vanish             320 bytes in pieces of 40; the third is deleted before it is read

The owners print "ready" once they own both selections, count the requests on stderr
("targets N", "text N" with the target asked for) and end when another program takes
the clipboard over.
"""
import sys
import time

from Xlib import X, Xatom, display
from Xlib.ext import xfixes  # noqa: F401 (registers the extension's requests)
from Xlib.protocol import event

WatchGlyph = 150  # XC_watch in the cursor font
Piece = 64 * 1024  # bytes of an incremental transfer's piece


def own(mode):
    d = display.Display()
    root = d.screen().root
    w = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    selections = [d.intern_atom("CLIPBOARD"), Xatom.PRIMARY]
    for selection in selections:
        w.set_selection_owner(selection, X.CurrentTime)
    d.flush()
    if any(d.get_selection_owner(s) != w for s in selections):
        sys.exit("could not own the selections")
    print("ready", flush=True)
    targets_atom = d.intern_atom("TARGETS")
    offered = [targets_atom, d.intern_atom("UTF8_STRING"), Xatom.STRING,
               d.intern_atom("text/plain;charset=utf-8"), d.intern_atom("text/plain")]
    counts = {"targets": 0, "text": 0}
    while True:
        e = d.next_event()
        if e.type == X.SelectionClear:
            print("lost", d.get_atom_name(e.atom), file=sys.stderr, flush=True)
            if e.atom == selections[0]:
                return
        if e.type != X.SelectionRequest:
            continue
        kind = "targets" if e.target == targets_atom else "text"
        counts[kind] += 1
        print(kind, counts[kind], d.get_atom_name(e.target), file=sys.stderr, flush=True)
        if mode == "formats-only" and kind == "targets":
            e.requestor.change_property(e.property, Xatom.ATOM, 32, offered)
            notify = event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                           target=e.target, property=e.property)
            e.requestor.send_event(notify)
            d.flush()


def notify(d, e, prop):
    e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                 target=e.target, property=prop))
    d.flush()


def serve_incrementally(megabytes):
    d = display.Display()
    w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = d.intern_atom("CLIPBOARD")
    w.set_selection_owner(clipboard, X.CurrentTime)
    d.flush()
    if d.get_selection_owner(clipboard) != w:
        sys.exit("could not own the clipboard")
    text = b"Lauf Licht " * (megabytes * 2**20 // 11)
    targets, utf8, incr = (d.intern_atom(name) for name in ("TARGETS", "UTF8_STRING", "INCR"))
    print("ready", flush=True)
    transfer = None  # [requestor, property, bytes sent]
    while True:
        e = d.next_event()
        if e.type == X.SelectionClear:
            return
        if e.type == X.SelectionRequest:
            if transfer is None and e.target == targets:
                e.requestor.change_property(e.property, Xatom.ATOM, 32, [targets, utf8])
                notify(d, e, e.property)
            elif transfer is None and e.target == utf8:
                e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
                e.requestor.change_property(e.property, incr, 32, [len(text)])
                transfer = [e.requestor, e.property, 0]
                notify(d, e, e.property)
            else:
                notify(d, e, X.NONE)
        elif (e.type == X.PropertyNotify and transfer is not None and e.window == transfer[0]
              and e.atom == transfer[1] and e.state == X.PropertyDelete):
            requestor, prop, sent = transfer
            piece = text[sent:sent + Piece]
            requestor.change_property(prop, utf8, 8, piece)
            d.flush()
            transfer[2] += len(piece)
            if not piece:
                print("transfer done", file=sys.stderr, flush=True)
                transfer = None


Greeting = "Grüße ÄÖÜ"


def pieces_of(mode):
    """The pieces of an incremental transfer, the pause before each, and which piece the
    owner deletes itself."""
    if mode == "drip":
        text = Greeting.encode()
        return iter(text[i:i + 1] for i in range(len(text))), 4.5, None
    if mode == "endless":
        return iter(lambda: b"e" * 4096, None), 0.01, None
    if mode == "endless-fast":
        return iter(lambda: b"e" * 65536, None), 0, None
    text = ("Lauf Licht " * 30)[:320].encode()
    return iter(text[i:i + 40] for i in range(0, 320, 40)), 0, 2


def serve_oddly(mode):
    d = display.Display()
    w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    selections = [d.intern_atom("CLIPBOARD"), Xatom.PRIMARY]
    for selection in selections:
        w.set_selection_owner(selection, X.CurrentTime)
    d.flush()
    if any(d.get_selection_owner(s) != w for s in selections):
        sys.exit("could not own the selections")
    targets, utf8, incr, mime = (d.intern_atom(n) for n in
                                 ("TARGETS", "UTF8_STRING", "INCR", "text/plain;charset=utf-8"))
    offered = {"empty-targets": [], "utf8-mime-only": [targets, mime]}.get(mode, [targets, utf8])
    print("ready", flush=True)
    transfer = None  # [requestor, property, pieces, piece index, pause]
    while True:
        e = d.next_event()
        if e.type == X.SelectionClear:
            print("lost", d.get_atom_name(e.atom), file=sys.stderr, flush=True)
            if e.atom == selections[0]:
                return
            continue
        if e.type == X.SelectionRequest:
            print("asked", d.get_atom_name(e.target), file=sys.stderr, flush=True)
            prop = e.property
            if e.target == targets:
                e.requestor.change_property(prop, Xatom.ATOM, 32, offered)
            elif e.target not in offered or transfer is not None:
                prop = X.NONE
            elif mode == "latin1-for-utf8":
                e.requestor.change_property(prop, Xatom.STRING, 8, Greeting.encode("latin-1"))
            elif mode == "format16":
                e.requestor.change_property(prop, utf8, 16, list(Greeting.encode("utf-16-le")[0::2]))
            elif mode in ("utf8-mime-only", "empty-targets"):
                e.requestor.change_property(prop, e.target, 8, Greeting.encode())
            else:
                pieces, pause, vanish = pieces_of(mode)
                e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
                e.requestor.change_property(prop, incr, 32, [320 if mode == "vanish" else 1])
                transfer = [e.requestor, prop, pieces, 0, pause, vanish]
            notify(d, e, prop)
            print("answered", d.get_atom_name(e.target), file=sys.stderr, flush=True)
        elif (e.type == X.PropertyNotify and transfer is not None and e.window == transfer[0]
              and e.atom == transfer[1] and e.state == X.PropertyDelete):
            requestor, prop, pieces, index, pause, vanish = transfer
            time.sleep(pause)
            piece = next(pieces, b"")
            try:
                requestor.change_property(prop, utf8, 8, piece)
                if index == vanish:
                    requestor.delete_property(prop)
                d.flush()
            except Exception:  # the requestor went away
                transfer = None
                continue
            transfer[3] += 1
            print("piece", index, len(piece), file=sys.stderr, flush=True)
            if not piece:
                transfer = None


def busy_image(d):
    """The image of the cursor font's watch, read over a window of our own."""
    root = d.screen().root
    font = d.open_font("cursor")
    cursor = font.create_glyph_cursor(font, WatchGlyph, WatchGlyph + 1, (0, 0, 0), (0xFFFF, 0xFFFF, 0xFFFF))
    pointer = root.query_pointer()
    w = root.create_window(0, 0, 64, 64, 0, X.CopyFromParent, override_redirect=True, cursor=cursor)
    w.map()
    d.sync()
    root.warp_pointer(32, 32)
    d.sync()
    image = None
    # The server shows our window's cursor once it has taken the pointer in.
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        reply = d.xfixes_get_cursor_image(root)
        if reply.width and reply.x == 32 and reply.y == 32:
            image = (reply.width, reply.height, tuple(reply.cursor_image))
            break
        time.sleep(0.01)
    w.destroy()
    root.warp_pointer(pointer.root_x, pointer.root_y)
    d.sync()
    return image


def watch_cursor(seconds):
    d = display.Display()
    d.xfixes_query_version()
    busy = busy_image(d)
    if busy is None:
        sys.exit("could not read the busy cursor")
    root = d.screen().root
    start = time.monotonic()
    rest = None
    while time.monotonic() - start < seconds:
        reply = d.xfixes_get_cursor_image(root)
        image = (reply.width, reply.height, tuple(reply.cursor_image))
        rest = rest or image
        kind = "busy" if image == busy else "rest" if image == rest else "other"
        print(int((time.monotonic() - start) * 1000), kind, flush=True)
        time.sleep(0.02)


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("silent", "formats-only"):
        own(sys.argv[1])
    elif len(sys.argv) == 3 and sys.argv[1] == "incremental":
        serve_incrementally(int(sys.argv[2]))
    elif len(sys.argv) == 2 and sys.argv[1] in ("empty-targets", "latin1-for-utf8", "format16", "utf8-mime-only",
                                                 "drip", "endless", "endless-fast", "vanish"):
        serve_oddly(sys.argv[1])
    elif len(sys.argv) == 3 and sys.argv[1] == "cursor":
        watch_cursor(float(sys.argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
