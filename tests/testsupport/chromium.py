"""What the browser tests share: Debian's headless Chromium through chromium-driver, and a wait
for what a test expects, with a timeout (never a fixed sleep)."""
import os
import time

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def installed():
    return os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)


def make_driver(logs=("browser",), width=1200, height=900):
    """A headless Chromium that keeps the logs named (browser: the console; performance: the
    DevTools events, requests among them)."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    arguments = ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=%d,%d" % (width, height), "--force-color-profile=srgb",
                 # Nothing but the pages under test: no update checks, syncing or other calls
                 # home, which a closed network refuses many at a time.
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync"]
    # Chromium will not start as root with its sandbox; a user's run keeps it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        arguments.append("--no-sandbox")
    for argument in arguments:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {log: "ALL" for log in logs})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def wait_for(test, condition, what, timeout):
    """condition()'s first true value, checked every 20 ms; the test fails after `timeout`
    seconds without one."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    test.fail("timed out waiting for " + what)
