#!/usr/bin/python3
"""Makes the README's screenshots of one topic page, in headless Chromium (as the browser test
drives it): the site light and dark, wide and at 400 px, and the same page of the classic run.

The topic is the first of the help file that the browser test builds (make_site_helpfiles): a
title in a box, a long paragraph, a declaration, a code example and a list of links, which
the bundled example has not all in one topic.

  docs/screenshots.py BUILD_DIR
      (writes docs/site-light.png, site-dark.png, site-light-400.png, site-dark-400.png and
      classic-page.png)
"""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "site"))

SHOTS = (
    # (scheme, width, page, file)
    ("light", 900, "site/0000.html", "site-light.png"),
    ("dark", 900, "site/0000.html", "site-dark.png"),
    ("light", 400, "site/0000.html", "site-light-400.png"),
    ("dark", 400, "site/0000.html", "site-dark-400.png"),
    ("light", 900, "Window/0000.html", "classic-page.png"),
)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 1
    from browser_test import make_driver

    build = os.path.abspath(sys.argv[1])
    helpforge = os.path.join(build, "helpforge")
    work = tempfile.mkdtemp(prefix="helpforge-shots.")
    try:
        shapes = os.path.join(work, "SHAPES.TPH")
        subprocess.run([os.path.join(build, "tests", "site", "make_site_helpfiles"),
                        os.path.join(work, "PAYLOADS.TPH"), shapes], check=True)
        subprocess.run([helpforge, "-q", "-f", "site", "-o", "site", shapes], cwd=work, check=True)
        # The classic pages go into a directory named after the file's title, its first topic.
        subprocess.run([helpforge, shapes], cwd=work, check=True, stdout=subprocess.DEVNULL)
        driver = make_driver()
        try:
            for scheme, width, page, name in SHOTS:
                driver.set_window_size(width, 900)
                driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                    "features": [{"name": "prefers-color-scheme", "value": scheme}]})
                driver.get("file://" + os.path.join(work, page))
                driver.save_screenshot(os.path.join(here, name))
        finally:
            driver.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
