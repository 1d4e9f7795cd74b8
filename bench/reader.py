#!/usr/bin/python3
"""The reader page's figures in headless Chromium: time to the start page, memory, size.

    bench/reader.py BUILD_DIR [RUNS]

BUILD_DIR is a build with the benchmark's generator (bench/make_bench_helpfile) and the reader
page (helpforge-web/index.html, written where the WebAssembly module is built). RUNS (default
5) loads of each file, each in a fresh page.

1. Time: from choosing the file in the file input to its start page shown (the frame's heading
   there), the median of the runs, for `make_bench_helpfile large 1400` against 1 s and for the
   bench's large file (size 8000) against 3 s.
2. Memory: the peak of the resident sets of all Chromium's processes together while the page
   converts and shows the large file, sampled every 20 ms, and what the browser was at before
   the file was chosen; the JavaScript heap of the page at the end.
3. Size: everything the page loads is its one file: as built and compressed with gzip -9,
   against 1 MiB.

Exits 0 when everything ran (a missed target is reported, not an error); 1 when something
failed to run. Needs Debian's chromium, chromium-driver and python3-selenium.
"""
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "testsupport"))
import chromium  # noqa: E402


def descendants(pid):
    """The process and all its descendants, by /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def resident(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/status" % pid) as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            pass
    return total


class Sampler(threading.Thread):
    def __init__(self, root):
        super().__init__()
        self.root = root
        self.peak = 0
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            self.peak = max(self.peak, resident(descendants(self.root)))
            time.sleep(0.02)


def shown(driver):
    from selenium.common.exceptions import NoSuchElementException, WebDriverException
    from selenium.webdriver.common.by import By

    driver.switch_to.default_content()
    try:
        driver.switch_to.frame(driver.find_element(By.ID, "page"))
        return driver.execute_script("return document.querySelector('h1') !== null")
    except (NoSuchElementException, WebDriverException):
        return False
    finally:
        driver.switch_to.default_content()


def load(driver, page, helpfile, timeout=60.0):
    """Seconds from choosing `helpfile` to its start page shown, in a fresh page."""
    from selenium.webdriver.common.by import By

    driver.get("about:blank")
    driver.get("file://" + page)
    chooser = driver.find_element(By.ID, "files")
    began = time.monotonic()
    chooser.send_keys(helpfile)
    while not shown(driver):
        if time.monotonic() - began > timeout:
            raise RuntimeError("no start page of %s after %g s" % (helpfile, timeout))
        time.sleep(0.005)
    return time.monotonic() - began


def main():
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[2].strip(), file=sys.stderr)
        return 1
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    page = os.path.join(build, "helpforge-web", "index.html")
    generator = os.path.join(build, "bench", "make_bench_helpfile")
    for needed in (page, generator, chromium.CHROMIUM, chromium.CHROMEDRIVER):
        if not os.path.exists(needed):
            print("reader bench: missing " + needed, file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory(prefix="helpforge-reader-bench.") as work:
        files = []
        for size, target in ((1400, 1.0), (8000, 3.0)):
            helpfile = os.path.join(work, "LARGE%d.TPH" % size)
            subprocess.run([generator, "large", str(size), helpfile], check=True)
            files.append((size, helpfile, target))
        driver = chromium.make_driver()
        try:
            for size, helpfile, target in files:
                load(driver, page, helpfile)  # the first run warms the disk cache
                times = [load(driver, page, helpfile) for _ in range(runs)]
                median = statistics.median(times)
                print("large %d (%d bytes): start page in %.2f s (median of %d; %.2f-%.2f), "
                      "target %g s: %s" % (size, os.path.getsize(helpfile), median, runs,
                                           min(times), max(times), target,
                                           "met" if median <= target else "MISSED"))
            size, helpfile, _ = files[-1]
            driver.get("about:blank")
            driver.get("file://" + page)
            root = driver.service.process.pid
            before = resident(descendants(root))
            sampler = Sampler(root)
            sampler.start()
            try:
                load(driver, page, helpfile)
            finally:
                sampler.done.set()
                sampler.join()
            driver.execute_cdp_cmd("Performance.enable", {})
            metrics = {m["name"]: m["value"] for m in
                       driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
            print("large %d: peak resident set of the browser %.0f MiB (%.0f MiB before the "
                  "file), the page's JavaScript heap %.0f MiB at the end"
                  % (size, sampler.peak / 2**20, before / 2**20,
                     metrics.get("JSHeapUsedSize", 0) / 2**20))
        finally:
            driver.quit()
    with open(page, "rb") as file:
        data = file.read()
    packed = len(gzip.compress(data, 9))
    print("everything the page loads: index.html, %d bytes, %d with gzip -9, target 1 MiB: %s"
          % (len(data), packed, "met" if packed <= 2**20 else "MISSED"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
