#!/usr/bin/python3
"""Makes the README's screenshots: a page of the example as a site, light and dark, and the
same page of the classic run, in headless Chromium (as the browser test drives it).

  docs/screenshots.py BUILD_DIR        (writes docs/site-light.png, site-dark.png, classic-page.png)
"""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "site"))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 1
    from browser_test import make_driver

    helpforge = os.path.join(os.path.abspath(sys.argv[1]), "helpforge")
    example = os.path.join(here, "..", "examples", "HELPFORGE.TPH")
    work = tempfile.mkdtemp(prefix="helpforge-shots.")
    try:
        subprocess.run([helpforge, "-q", "-f", "site", "-o", "site", example], cwd=work, check=True)
        subprocess.run([helpforge, example], cwd=work, check=True, stdout=subprocess.DEVNULL)
        driver = make_driver()
        try:
            driver.set_window_size(900, 760)
            for scheme, page, name in (("light", "site/0006.html", "site-light.png"),
                                       ("dark", "site/0006.html", "site-dark.png"),
                                       ("light", "HelpForge/0006.html", "classic-page.png")):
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
