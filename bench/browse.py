#!/usr/bin/python3
"""The terminal browser on a pseudo-terminal: its first screen, a key's redraw and its memory.

  bench/browse.py HELPFORGE BENCH_GENERATOR [N [KEYS]]

Makes the "large" bench file of size 4N (N default 2000: 8000 topics) and runs
`helpforge --browse` on a pseudo-terminal of 80 x 24 (TERM=xterm-256color), reading what it
draws:
  - first screen: from starting the program to the last byte of its first frame (the status
    line with its keys drawn, and nothing more for 50 ms);
  - a key's redraw: from writing a key (Tab, Tab, Shift-Tab, ?, a key that closes the help,
    n and p in turn, KEYS of them, default 300) to the last byte of the frame it draws, once
    the contents' order that n and p need has been worked out; and the same for following a
    link and going back (Enter, Backspace), and for typing into the index's filter;
  - peak memory (the kernel's maximum resident set) after a scripted session that follows a
    link and goes back, searches and opens a hit, narrows the index, opens the contents and
    goes to the next topic, set against `helpforge --search` of the same word.
Targets (reported, not asserted): first screen within 200 ms, a key's redraw within 16 ms,
peak memory at most that of --search plus 2 MiB.
"""
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

IDLE = 0.05  # a frame has ended when nothing more comes for this long
# Keys that change the screen whatever the page (ncurses sends nothing where nothing changed):
# the selection moved, the keys' help opened and closed, the next and the previous topic.
KEYS = [b"\t", b"\t", b"\x1b[Z", b"?", b"x", b"n", b"p"]


class Browser:
    """helpforge --browse on a pseudo-terminal of its own."""

    def __init__(self, program, helpfile, *options):
        self.start = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TERM"] = "xterm-256color"
            os.environ["LANG"] = "C.UTF-8"
            os.environ.pop("NO_COLOR", None)
            os.execv(program, [program, "--browse", *options, helpfile])
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.pid = pid
        self.fd = fd
        self.seen = b""

    def frame(self, until=b""):
        """The time of the last byte of the next frame (one that holds `until`)."""
        last = None
        deadline = time.perf_counter() + 10
        while True:
            ready, _, _ = select.select([self.fd], [], [], IDLE if last else 10)
            if time.perf_counter() > deadline:
                raise RuntimeError("no frame within 10 s: " + repr(self.seen[-300:]))
            if not ready:
                if last is None:
                    raise RuntimeError("no frame within 10 s")
                if until in self.seen:
                    return last
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                raise RuntimeError("the browser ended: " + repr(self.seen[-300:]))
            self.seen += data
            last = time.perf_counter()

    def key(self, key, until=b""):
        self.seen = b""
        sent = time.perf_counter()
        os.write(self.fd, key)
        return self.frame(until) - sent

    def quit(self):
        os.write(self.fd, b"q")
        try:
            while os.read(self.fd, 65536):
                pass
        except OSError:
            pass
        _, status, usage = os.wait4(self.pid, 0)
        return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def figures(times):
    ms = sorted(t * 1000 for t in times)
    return "median %.2f ms, 90th %.2f ms, worst %.2f ms" % (
        statistics.median(ms), ms[int(len(ms) * 0.9)], ms[-1])


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, generator = sys.argv[1], sys.argv[2]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    work = tempfile.mkdtemp(prefix="helpforge-browse-bench.")
    try:
        helpfile = os.path.join(work, "LARGE.TPH")
        subprocess.run([generator, "large", str(4 * n), helpfile], check=True)

        firsts = []
        for _ in range(5):
            browser = Browser(program, helpfile)
            firsts.append(browser.frame(b"Tab link") - browser.start)
            browser.quit()
        print("first screen:", figures(firsts), "(target 200 ms)")

        browser = Browser(program, helpfile)
        browser.frame(b"Tab link")
        ordered = browser.key(b"n")
        browser.key(b"p")
        print("the first n, which works the contents' order out: %.1f ms" % (ordered * 1000))
        keys = [browser.key(KEYS[k % len(KEYS)]) for k in range(count)]
        print("a key's redraw (Tab, Shift-Tab, ?, n, p):", figures(keys), "(target 16 ms)")
        follows = []
        for _ in range(20):
            browser.key(b"\t")
            follows.append(browser.key(b"\r"))
            follows.append(browser.key(b"\x7f"))
        print("following a link and going back:", figures(follows))
        opened = browser.key(b"i")
        typed = []
        for _ in range(10):
            for letter in b"writ":
                typed.append(browser.key(bytes([letter])))
            for _ in range(4):
                typed.append(browser.key(b"\x7f"))
        browser.key(b"\x1b")
        print("opening the index: %.1f ms; a key typed into its filter: %s" % (
            opened * 1000, figures(typed)))
        browser.quit()

        # The scripted session, then the search alone for the same word. It starts from the
        # first topic, whose links the script knows, rather than from the contents topic, which
        # the help's own words choose; the word it searches stands in the texts, so that the hit
        # it opens has marks for n to go to.
        browser = Browser(program, helpfile, "--topic", "0")
        browser.frame(b"Tab link")
        for key in [b"\t", b"\r", b"\x7f", b"/", b"procedure", b"\r", b"\r", b"n", b"i", b"wri",
                    b"\x1b", b"c", b"\x1b", b"n"]:
            browser.key(key)
        code, browsed = browser.quit()
        if code != 0:
            raise RuntimeError("the session ended with %d" % code)
        search = subprocess.Popen([program, "--search", "procedure", helpfile],
                                  stdout=subprocess.DEVNULL)
        _, _, usage = os.wait4(search.pid, 0)
        print("peak memory: browsing %.1f MiB, --search %.1f MiB (target: at most %.1f MiB)" % (
            browsed / 1024, usage.ru_maxrss / 1024, usage.ru_maxrss / 1024 + 2))
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
