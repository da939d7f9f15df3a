"""Orca as the accessibility cases run it: speech goes only to its debug log, which is read
while Orca runs, so that a case waits for what Orca has said rather than for a time.

Orca writes its debug log through a file it opens itself, in blocks unless that file is a
terminal; the log is therefore the slave side of a pseudo terminal, read line by line on the
master side by a thread of this process, and copied into a file for the report."""

import os
import pty
import re
import subprocess
import threading
import time
import tty

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\[?\{'established")


class OrcaBlocked(Exception):
    """Orca refused to start because another Orca of the same user runs."""


class Orca:
    def __init__(self, work, name="orca"):
        self.work = work
        self.name = name
        self.lines = []
        self.lock = threading.Lock()
        self.process = None
        self.reader = None
        self.slave = None

    def start(self, seconds=20):
        """Starts Orca with a fresh settings folder; returns once it is up. Raises OrcaBlocked
        when another Orca of this user keeps it from starting, RuntimeError when it does not
        come up for another reason."""
        if other_orca_running():
            raise OrcaBlocked("another Orca of this user runs, so Orca does not start")
        prefs = os.path.join(self.work, f"{self.name}-prefs")
        master, slave = pty.openpty()
        # Raw: no line-end translation, no echo.
        tty.setraw(slave)
        self.copy = open(os.path.join(self.work, f"{self.name}.log"), "w", encoding="utf-8")
        self.out = open(os.path.join(self.work, f"{self.name}.out"), "w")
        self.process = subprocess.Popen(
            # Speech stays on, as a user has it ("-d speech" would silence all that Orca says
            # through its messages: flat review, a changed description), without a sound
            # device its synthesizer says nothing aloud.
            ["orca", "-u", prefs,
             f"--debug-file={os.ttyname(slave)}"],
            stdout=self.out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        # The slave stays open here until Orca has ended: Orca opens it by its name, and a
        # pseudo terminal whose slave side nobody holds open was seen to refuse that.
        self.slave = slave
        self.reader = threading.Thread(target=self._read, args=(master,), daemon=True)
        self.reader.start()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.has_line("Startup complete"):
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.out.flush()
        said = open(os.path.join(self.work, f"{self.name}.out"), errors="replace").read()
        if other_orca_running(self.process.pid):
            self.stop()
            raise OrcaBlocked("another Orca of this user runs, so Orca does not start")
        self.stop()
        raise RuntimeError("Orca did not start: " + said.strip()[-400:])

    def _read(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            pending += chunk
            *complete, pending = pending.split(b"\n")
            if complete:
                text = [line.decode("utf-8", "replace").rstrip("\r") for line in complete]
                with self.lock:
                    self.lines.extend(text)
                self.copy.write("\n".join(text) + "\n")
                self.copy.flush()
        os.close(master)

    def has_line(self, part):
        with self.lock:
            return any(part in line for line in self.lines)

    def spoken(self):
        """Everything Orca has said so far, one utterance per item."""
        with self.lock:
            return [m.group(1) for m in map(SPOKEN.search, self.lines) if m]

    def mark(self):
        """A place in the speech, for said_since()."""
        return len(self.spoken())

    def said_since(self, mark):
        return self.spoken()[mark:]

    def wait_said(self, mark, probe, seconds=10):
        """Waits until an utterance since `mark` satisfies probe(utterance); returns it, or
        None after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            for utterance in self.said_since(mark):
                if probe(utterance):
                    return utterance
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.05)

    def wait_quiet(self, seconds=0.8, limit=10):
        """Waits until Orca has said nothing new for `seconds` (at most `limit` seconds)."""
        deadline = time.monotonic() + limit
        count, since = len(self.spoken()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = len(self.spoken())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= seconds:
                return

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # With the slave side closed here too, the reader sees the end of the log.
        if self.slave is not None:
            os.close(self.slave)
            self.slave = None
        if self.reader is not None:
            self.reader.join(timeout=5)
        self.copy.close()
        self.out.close()
        self.process = None


def other_orca_running(own_pid=None):
    """Whether an Orca of this user other than own_pid runs, found the way Orca itself looks
    before it starts (a process of this user named "orca")."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    return any(int(p) != own_pid for p in found.stdout.split())


def is_key_echo(utterance, key):
    """Whether the utterance is Orca's echo of the key, in any language Orca speaks it in
    ("tab" under C, "Tab" under German)."""
    return utterance.strip().casefold() == key.casefold()
