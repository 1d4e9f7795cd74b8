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
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--window-size=%d,%d" % (width, height),
                     "--force-color-profile=srgb"):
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
