#!/usr/bin/python3
"""The site's search in Chromium, timed in the browser with performance.now().

  bench/site_search.py HELPFORGE BENCH_GENERATOR [N [FILES]]

Converts the "large" bench file of size 4N (N default 2000) with --format site, opens its
start page from a file:// URL in headless Chromium (Debian's chromium and chromium-driver, as
the browser test) and measures:
  - first results: from focusing the search box (which starts loading the search library and
    data, then builds the index of keywords and headings) and typing a letter to the first
    hits on the page; and to the full-text index, built after that in slices;
  - each further keystroke: from the input event to the hits rebuilt and the next frame drawn.
With FILES above 1, a shelf of that many copies of the file is measured from its start page:
its search loads every file's search data before the first hits.
Targets (reported, not asserted): first results within 1 s, each keystroke within 50 ms.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "site"))

MEASURE_FIRST = """
const done = arguments[arguments.length - 1];
const box = document.getElementById('search-box');
const list = document.getElementById('search-list');
const start = performance.now();
box.focus();
box.value = arguments[0];
box.dispatchEvent(new Event('input'));
let first = null;
(function wait() {
  const now = performance.now();
  if (first === null && list.children.length > 0) first = now - start;
  if (first !== null && self.helpforgeSearchComplete === true) {
    done([first, now - start]);
  } else if (now - start > 30000) {
    done([-1, -1]);
  } else {
    setTimeout(wait, 1);
  }
})();
"""

MEASURE_KEY = """
const done = arguments[arguments.length - 1];
const box = document.getElementById('search-box');
const start = performance.now();
box.value = box.value + arguments[0];
box.dispatchEvent(new Event('input'));
const handled = performance.now() - start;
requestAnimationFrame(() => setTimeout(() => done([handled, performance.now() - start]), 0));
"""


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 1
    helpforge, generator = sys.argv[1], sys.argv[2]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    files = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    from browser_test import make_driver

    work = tempfile.mkdtemp(prefix="helpforge-search.")
    try:
        source = os.path.join(work, "large.tph")
        subprocess.run([generator, "large", str(4 * n), source], check=True)
        sources = [source]
        for copy in range(2, files + 1):
            sources.append(os.path.join(work, f"large{copy}.tph"))
            shutil.copyfile(source, sources[-1])
        site = os.path.join(work, "site")
        subprocess.run([helpforge, "-q", "-f", "site", "-o", site] + sources, check=True)
        directory = site if files == 1 else os.path.join(site, "large-site")
        size = files * os.path.getsize(os.path.join(directory, "search-data.js"))
        documents = files * sum(1 for name in os.listdir(directory) if name[:4].isalnum() and
                                name.endswith(".html") and len(name) == 9)
        driver = make_driver()
        driver.set_script_timeout(60)
        try:
            firsts, keys = [], []
            for _ in range(5):
                driver.get("file://" + os.path.join(site, "index.html"))
                firsts.append(driver.execute_async_script(MEASURE_FIRST, "w"))
                for letter in "riteln":
                    keys.append(driver.execute_async_script(MEASURE_KEY, letter))
                for _ in range(3):
                    driver.execute_script(
                        "const b = document.getElementById('search-box');"
                        "b.value = b.value.slice(0, -1); b.dispatchEvent(new Event('input'));")
                for letter in "xyz":
                    keys.append(driver.execute_async_script(MEASURE_KEY, letter))
        finally:
            driver.quit()
        complete = sorted(f[1] for f in firsts)
        firsts = sorted(f[0] for f in firsts)
        handled = sorted(k[0] for k in keys)
        framed = sorted(k[1] for k in keys)
        chromium = subprocess.run(["/usr/bin/chromium", "--version"], capture_output=True,
                                  text=True).stdout.strip()
        shelf = f", a shelf of {files} copies" if files > 1 else ""
        print(f"{chromium}; large, size {4 * n}{shelf}: {documents} topic pages, "
              f"search data {size} bytes")
        print(f"first results after focusing: median {firsts[len(firsts) // 2]:.0f} ms, "
              f"worst {firsts[-1]:.0f} ms of {len(firsts)} (target <= 1000 ms); full text searched "
              f"after {complete[len(complete) // 2]:.0f} ms (median)")
        print(f"each further keystroke: handler median {handled[len(handled) // 2]:.1f} ms, "
              f"worst {handled[-1]:.1f} ms; to the next frame median "
              f"{framed[len(framed) // 2]:.1f} ms, worst {framed[-1]:.1f} ms of {len(keys)} "
              f"(target <= 50 ms)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
