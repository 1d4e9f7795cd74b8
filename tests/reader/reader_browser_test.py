#!/usr/bin/python3
"""The reader page in a real browser: Debian's Chromium, headless, through chromium-driver.

Opens the built reader page once from its file:// URL and once from a server on 127.0.0.1 that
the test starts and stops, and in each: the example chosen through the file input, a link
followed, back and forward, the keys, a reload, a search with a typo, the code page and the
language of a file switched, every download against the command line's files, files dropped on
it making a shelf, a file that is no help file (the program's message, and the page goes on),
the hostile file (no script of it runs, no request goes out), an accessibility engine's
findings light and dark, and no sideways scroll at 400 px.

Exits 77 (the test's SKIP_RETURN_CODE) where Chromium or its driver is not installed, unless
HELPFORGE_REQUIRE_BROWSER is set, or where the reader page has not been built (no WebAssembly
module), unless HELPFORGE_REQUIRE_WEB is set; CI sets both.
"""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport"))
import chromium  # noqa: E402

ARGS = None
TIMEOUT = 20.0  # for a conversion; a page shown or a hit is much quicker


def make_driver(downloads):
    driver = chromium.make_driver(logs=("browser", "performance"))
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


class QuietServer(http.server.ThreadingHTTPServer):
    """A static server of the reader's folder that keeps the paths asked of it."""

    def __init__(self, folder):
        self.asked = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                server.asked.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)


def command_line(args, cwd):
    return subprocess.run([ARGS.helpforge] + args, cwd=cwd, capture_output=True, text=True)


class ReaderCases:
    """The cases, run by each way of opening the page below."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="helpforge-reader.")
        cls.inputs = os.path.join(cls.work, "inputs")
        cls.downloads = os.path.join(cls.work, "downloads")
        os.mkdir(cls.inputs)
        os.mkdir(cls.downloads)
        shutil.copy(ARGS.example, os.path.join(cls.inputs, "HELPFORGE.TPH"))
        subprocess.run([ARGS.site_helpfiles] + [os.path.join(cls.inputs, name) for name in (
            "PAYLOADS.TPH", "SHAPES.TPH", "FINDING.TPH", "GROUPS.TPH", "GERMAN.TPH")],
            check=True)
        subprocess.run([ARGS.web_helpfiles, os.path.join(cls.inputs, "HOSTILE.TPH")], check=True)
        with open(os.path.join(cls.inputs, "NOTHELP.TPH"), "w", encoding="ascii") as text:
            text.write("Just a text file.\n")
        with open(ARGS.axe, encoding="utf-8") as axe:
            cls.axe_source = axe.read()
        cls.start_serving()
        cls.driver = make_driver(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.stop_serving()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.driver.set_window_size(1200, 900)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        self.driver.get("about:blank")
        self.driver.get_log("performance")
        self.driver.get(self.page_url)
        self.driver.get_log("browser")

    def tearDown(self):
        self.driver.switch_to.default_content()
        errors = [entry for entry in self.driver.get_log("browser")
                  if entry["level"] in ("SEVERE", "ERROR")]
        self.assertEqual(errors, [], "errors in the browser's console")

    # --- helpers -----------------------------------------------------------------------
    def wait_for(self, condition, what, timeout=TIMEOUT):
        return chromium.wait_for(self, condition, what, timeout)

    def hash(self):
        return urllib.parse.urlsplit(self.driver.current_url).fragment

    def choose(self, *names):
        from selenium.webdriver.common.by import By

        self.driver.switch_to.default_content()
        self.driver.find_element(By.ID, "files").send_keys(
            "\n".join(os.path.join(self.inputs, name) for name in names))

    def in_frame(self, script):
        """Runs `script` in the shown page's frame; None while no page is shown."""
        from selenium.common.exceptions import NoSuchElementException, WebDriverException
        from selenium.webdriver.common.by import By

        self.driver.switch_to.default_content()
        try:
            self.driver.switch_to.frame(self.driver.find_element(By.ID, "page"))
            return self.driver.execute_script(script)
        except (NoSuchElementException, WebDriverException):
            return None
        finally:
            self.driver.switch_to.default_content()

    def heading(self):
        return self.in_frame("const h = document.querySelector('h1');"
                             "return document.readyState === 'complete' && h"
                             " ? h.textContent : null")

    def wait_for_page(self, address, heading):
        self.wait_for(lambda: self.hash() == address and self.heading() == heading,
                      "%s showing %r (shown: %s, %r)" % (address, heading, self.hash(),
                                                         self.heading()))

    def open_example(self):
        self.choose("HELPFORGE.TPH")
        self.wait_for_page("HELPFORGE.TPH/", "HelpForge")

    def status(self, which):
        from selenium.webdriver.common.by import By

        return self.driver.find_element(By.ID, which).text

    def requests(self):
        """Every address the browser asked for since the last call."""
        asked = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                asked.append(message["params"]["request"]["url"])
        return asked

    def assert_nothing_asked(self):
        page = self.page_url.split("#")[0]
        asked = self.requests()
        # The page's own load, since the test began: the log is seen to record.
        self.assertIn(page, [url.split("#")[0] for url in asked])
        asked = [url for url in asked if url.split("#")[0] != page
                 and not url.startswith(("blob:", "data:", "about:"))]
        self.assertEqual(asked, [], "requests beyond the page")
        self.assert_server_asked_for_page_alone()

    def axe(self, frame):
        """The accessibility engine's serious findings, on the reader or in the shown page."""
        from selenium.webdriver.common.by import By

        self.driver.switch_to.default_content()
        if frame:
            self.driver.switch_to.frame(self.driver.find_element(By.ID, "page"))
        self.driver.execute_script(self.axe_source)
        result = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations'], iframes: false})"
            ".then(r => done(r.violations.map(v => [v.id, v.impact, v.nodes.length,"
            " v.nodes.slice(0, 3).map(n => n.target.join(' '))])))"
            ".catch(e => done([['axe failed', 'critical', 0, [String(e)]]]));")
        self.driver.switch_to.default_content()
        # The engine reads the stylesheets itself, which the page's policy refuses.
        self.driver.get_log("browser")
        return [v for v in result if v[1] in ("serious", "critical")]

    def downloaded(self, name):
        place = os.path.join(self.downloads, name)
        self.wait_for(lambda: os.path.exists(place) and not os.path.exists(place + ".crdownload"),
                      "the download " + name)
        with open(place, "rb") as file:
            data = file.read()
        os.remove(place)
        return data

    # --- reading -------------------------------------------------------------------------
    def test_link_back_forward_and_keys(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By

        self.open_example()
        self.in_frame("document.querySelector('a[href=\"contents.html\"]').click()")
        self.wait_for_page("HELPFORGE.TPH/contents", "Contents")
        self.in_frame("document.querySelector('main a[href=\"0001.html\"]').click()")
        self.wait_for_page("HELPFORGE.TPH/0001", "Running HelpForge")
        self.driver.back()
        self.wait_for_page("HELPFORGE.TPH/contents", "Contents")
        self.driver.back()
        self.wait_for_page("HELPFORGE.TPH/", "HelpForge")
        self.driver.forward()
        self.wait_for_page("HELPFORGE.TPH/contents", "Contents")
        self.driver.forward()
        self.wait_for_page("HELPFORGE.TPH/0001", "Running HelpForge")
        # The site's keys: next, then up to the contents, the page moved to keeping the focus.
        self.driver.switch_to.frame(self.driver.find_element(By.ID, "page"))
        self.driver.find_element(By.TAG_NAME, "h1").click()
        ActionChains(self.driver).send_keys("n").perform()
        self.wait_for_page("HELPFORGE.TPH/0002", "What HelpForge writes")
        ActionChains(self.driver).send_keys("u").perform()
        self.wait_for_page("HELPFORGE.TPH/contents", "Contents")
        # A reload keeps the address, and the reader asks for the file again.
        self.driver.refresh()
        self.wait_for(lambda: "HELPFORGE.TPH" in self.status("status"), "the file asked for")
        self.choose("HELPFORGE.TPH")
        self.wait_for_page("HELPFORGE.TPH/contents", "Contents")
        self.assert_nothing_asked()

    def test_search_with_a_typo_opens_the_hit(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.open_example()
        self.driver.switch_to.frame(self.driver.find_element(By.ID, "page"))
        box = self.driver.find_element(By.ID, "search-box")
        box.click()
        self.wait_for(lambda: self.driver.execute_script(
            "return self.helpforgeSearchComplete === true"), "the search's index")
        box.send_keys("Runnig")
        first = self.wait_for(lambda: [item.text for item in self.driver.find_elements(
            By.CSS_SELECTOR, "#search-list [role=option] .hit-title")], "the hits")
        self.assertEqual(first[0], "Running HelpForge")
        box.send_keys(Keys.ENTER)
        self.wait_for_page("HELPFORGE.TPH/0001?hl=running", "Running HelpForge")
        self.assertEqual(self.in_frame(
            "return [...document.querySelectorAll('main mark')].map(m => m.textContent)")[0],
            "Running")
        # The search page, by the form, with the query in the address.
        self.driver.switch_to.frame(self.driver.find_element(By.ID, "page"))
        box = self.driver.find_element(By.ID, "search-box")
        box.clear()
        box.send_keys("topics")
        self.driver.execute_script("document.querySelector('form.search').requestSubmit()")
        self.wait_for_page("HELPFORGE.TPH/search?q=topics", "Search")
        self.wait_for(lambda: self.in_frame(
            "return document.querySelectorAll('#search-results li').length"), "the results")
        self.assert_nothing_asked()

    def test_code_page_and_language_change_the_pages(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        from selenium.webdriver.support.ui import Select

        self.choose("HOSTILE.TPH")
        self.wait_for(lambda: self.hash() == "HOSTILE.TPH/", "the hostile file")
        self.driver.execute_script("location.hash = '#HOSTILE.TPH/0001'")
        text = "return document.getElementById('main').textContent"
        self.wait_for(lambda: "\u00c7" in (self.in_frame(text) or ""), "CP437's letters")
        Select(self.driver.find_element(By.ID, "codepage")).select_by_visible_text("CP866")
        self.wait_for(lambda: "\u0410" in (self.in_frame(text) or ""), "CP866's letters")
        self.assertNotIn("\u00c7", self.in_frame(text))
        self.assertEqual(self.hash(), "HOSTILE.TPH/0001")
        # The language: one the command line refuses is told as it tells it, and the pages
        # stay; one it takes names the pages.
        language = self.driver.find_element(By.ID, "language")
        language.send_keys("not a tag", Keys.TAB)
        told = command_line(["-f", "site", "--lang", "not a tag", "HOSTILE.TPH"],
                            self.inputs).stderr.strip()
        self.wait_for(lambda: self.status("problem") == told, "the refusal " + repr(told))
        self.assertIn("\u0410", self.in_frame(text))
        language.clear()
        language.send_keys("pt-br", Keys.TAB)
        self.wait_for(lambda: self.in_frame("return document.documentElement.lang") == "pt-BR",
                      "the language chosen")
        self.assertEqual(self.status("problem"), "")

    def test_a_file_that_is_no_help_file_is_told_and_the_page_goes_on(self):
        self.choose("NOTHELP.TPH")
        told = command_line(["-f", "site", "NOTHELP.TPH"], self.inputs).stderr.strip()
        self.assertIn("is not a help file", told)
        self.wait_for(lambda: self.status("problem") == told, "the program's message")
        self.choose("NOTHELP.TPH", "HELPFORGE.TPH")
        self.wait_for_page("HELPFORGE.TPH/", "HelpForge")
        self.assertEqual(self.status("problem"), told)

    def test_the_hostile_file_runs_nothing_and_asks_nothing(self):
        from selenium.common.exceptions import NoAlertPresentException
        from selenium.webdriver.common.by import By

        self.choose("PAYLOADS.TPH")
        self.wait_for(lambda: self.hash() == "PAYLOADS.TPH/" and self.heading(), "the payloads")
        for address in ("PAYLOADS.TPH/0000", "PAYLOADS.TPH/index#keywords",
                        "PAYLOADS.TPH/search?q=%3Cimg%20src%3Dx%20onerror%3DhfPwned%3D1%3E",
                        "PAYLOADS.TPH/0000?hl=%3Cimg%20src%3Dx%20onerror%3DhfPwned%3D1%3E"):
            self.driver.execute_script("location.hash = arguments[0]", "#" + address)
            self.wait_for(lambda: self.hash() == address and self.heading() is not None, address)
            self.driver.switch_to.frame(self.driver.find_element(By.ID, "page"))
            box = self.driver.find_element(By.ID, "search-box")
            box.click()
            box.send_keys("<script>hfPwned=1</script>")
            self.wait_for(lambda: self.driver.execute_script(
                "return self.helpforgeSearchComplete === true"), "the search's index")
            self.driver.switch_to.default_content()
            self.assertEqual(self.in_frame("return typeof window.hfPwned"), "undefined", address)
            self.assertEqual(self.driver.execute_script("return typeof window.hfPwned"),
                             "undefined", address)
            with self.assertRaises(NoAlertPresentException):
                self.driver.switch_to.alert.text
        self.assertEqual(self.in_frame("return document.querySelector('h1').textContent"),
                         "<script>hfPwned=1</script>")
        self.assert_nothing_asked()
        # Were markup of a help file ever to get into a page, the policy would run none of it,
        # in the frame or in the reader, and the reader can fetch nothing.
        inline = ("const script = document.createElement('script');"
                  "script.textContent = 'window.hfInline = 1';"
                  "document.head.appendChild(script);"
                  "return typeof window.hfInline")
        self.assertEqual(self.in_frame(inline), "undefined")
        self.assertEqual(self.driver.execute_script(inline), "undefined")
        self.assertEqual(self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(location.href).then(() => done('fetched'), () => done('refused'))"),
            "refused")
        refused = [entry["message"] for entry in self.driver.get_log("browser")]
        self.assertEqual(len([m for m in refused if "Content Security Policy" in m]), 3, refused)

    # --- downloads -----------------------------------------------------------------------
    def assert_archive_holds(self, archive, place, folder):
        """The downloaded archive holds the files of the command line's output `folder` in
        `place`, but its marker, in byte order of their names, each at the one fixed time."""
        files = {}
        for top, _, names in os.walk(os.path.join(place, folder)):
            for name in names:
                if name != ".helpforge":
                    with open(os.path.join(top, name), "rb") as file:
                        files[os.path.relpath(os.path.join(top, name), place)] = file.read()
        with zipfile.ZipFile(self.save(archive)) as got:
            entries = got.infolist()
            self.assertEqual([entry.filename for entry in entries],
                             sorted(files, key=lambda name: name.encode()), folder)
            self.assertEqual({entry.date_time for entry in entries}, {(1980, 1, 1, 0, 0, 0)})
            for entry in entries:
                self.assertEqual(got.read(entry), files[entry.filename], entry.filename)

    def expected_place(self):
        expected = os.path.join(self.work, "expected")
        shutil.rmtree(expected, ignore_errors=True)
        shutil.copytree(self.inputs, expected)
        return expected

    def run_command_line(self, args, place):
        done = command_line(["-q", "-j", "1"] + args, place)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_downloads_are_the_command_lines_files(self):
        from selenium.webdriver.common.by import By

        self.open_example()
        expected = self.expected_place()
        for format, archive, folder in (("site", "HELPFORGE-site.zip", "HELPFORGE-site"),
                                        ("markdown", "HELPFORGE-md.zip", "HELPFORGE-md"),
                                        ("classic", "HelpForge.zip", "HelpForge")):
            self.run_command_line(["-f", format, "HELPFORGE.TPH"], expected)
            self.driver.find_element(By.ID, "download-" + format).click()
            self.assert_archive_holds(archive, expected, folder)
        self.run_command_line(["-f", "json", "HELPFORGE.TPH"], expected)
        self.driver.find_element(By.ID, "download-json").click()
        with open(os.path.join(expected, "HELPFORGE.json"), "rb") as file:
            self.assertEqual(self.downloaded("HELPFORGE.json"), file.read())
        self.assertFalse(self.driver.find_element(By.ID, "download-shelf").is_displayed())
        self.assert_nothing_asked()

    def test_files_dropped_make_a_shelf_that_downloads_as_one_site(self):
        from selenium.webdriver.common.by import By

        dropped = []
        for name in ("HELPFORGE.TPH", "GERMAN.TPH"):
            with open(os.path.join(self.inputs, name), "rb") as file:
                dropped.append([name, list(file.read())])
        self.driver.execute_script(
            "const files = new DataTransfer();"
            "for (const [name, bytes] of arguments[0])"
            "  files.items.add(new File([new Uint8Array(bytes)], name));"
            "document.getElementById('pages').dispatchEvent("
            "  new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));",
            dropped)
        self.wait_for_page("HELPFORGE.TPH/", "HelpForge")
        self.assertEqual([link.text for link in self.driver.find_elements(
            By.CSS_SELECTOR, "#shelf-list a")], ["HELPFORGE.TPH", "GERMAN.TPH"])
        self.driver.find_element(By.LINK_TEXT, "GERMAN.TPH").click()
        self.wait_for(lambda: self.hash() == "GERMAN.TPH/" and self.heading(), "the second file")
        expected = self.expected_place()
        self.run_command_line(["-f", "site", "-o", "helpforge-shelf", "HELPFORGE.TPH",
                               "GERMAN.TPH"], expected)
        self.driver.find_element(By.ID, "download-shelf").click()
        self.assert_archive_holds("helpforge-shelf.zip", expected, "helpforge-shelf")

    def save(self, name):
        place = os.path.join(self.work, name)
        with open(place, "wb") as file:
            file.write(self.downloaded(name))
        return place

    # --- how it looks --------------------------------------------------------------------
    def test_accessible_light_and_dark(self):
        self.open_example()
        for scheme in ("light", "dark"):
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": scheme}]})
            for address, heading in (("HELPFORGE.TPH/", "HelpForge"),
                                     ("HELPFORGE.TPH/0005", None)):
                self.driver.execute_script("location.hash = arguments[0]", "#" + address)
                self.wait_for(lambda: self.hash() == address and self.heading() is not None,
                              address)
                self.assertEqual(self.axe(frame=False), [], "the reader, " + scheme)
                self.assertEqual(self.axe(frame=True), [], address + ", " + scheme)

    def test_no_sideways_scroll_at_400_px(self):
        self.driver.set_window_size(400, 800)
        self.assertEqual(self.axe(frame=False), [], "the reader at 400 px, before a file")
        self.open_example()
        sideways = "return document.documentElement.scrollWidth > " \
                   "document.documentElement.clientWidth"
        for address in ("HELPFORGE.TPH/", "HELPFORGE.TPH/0005", "HELPFORGE.TPH/contents"):
            self.driver.execute_script("location.hash = arguments[0]", "#" + address)
            self.wait_for(lambda: self.hash() == address and self.heading() is not None, address)
            self.assertFalse(self.driver.execute_script(sideways), "the reader at " + address)
            self.assertFalse(self.in_frame(sideways), address)


class FromTheDisk(ReaderCases, unittest.TestCase):
    @classmethod
    def start_serving(cls):
        cls.page_url = "file://" + os.path.join(ARGS.reader, "index.html")

    @classmethod
    def stop_serving(cls):
        pass

    def assert_server_asked_for_page_alone(self):
        pass


class FromALocalServer(ReaderCases, unittest.TestCase):
    @classmethod
    def start_serving(cls):
        cls.server = QuietServer(ARGS.reader)
        cls.serving = threading.Thread(target=cls.server.serve_forever)
        cls.serving.start()
        cls.page_url = "http://127.0.0.1:%d/index.html" % cls.server.server_address[1]

    @classmethod
    def stop_serving(cls):
        cls.server.shutdown()
        cls.serving.join()
        cls.server.server_close()

    def setUp(self):
        super().setUp()
        del self.server.asked[:]
        self.server.asked.append("/index.html")

    def assert_server_asked_for_page_alone(self):
        self.assertEqual(set(self.server.asked), {"/index.html"})


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("--reader", "--helpforge", "--site-helpfiles", "--web-helpfiles", "--example",
                 "--axe"):
        parser.add_argument(name, required=True)
    ARGS, rest = parser.parse_known_args()
    for name, value in vars(ARGS).items():
        setattr(ARGS, name, os.path.abspath(value))
    if not chromium.installed():
        print(chromium.CHROMIUM + " or " + chromium.CHROMEDRIVER + " is not installed")
        return 1 if os.environ.get("HELPFORGE_REQUIRE_BROWSER") else 77
    if not os.path.exists(os.path.join(ARGS.reader, "index.html")):
        print("the reader page is not built: " + ARGS.reader + "/index.html is missing")
        return 1 if os.environ.get("HELPFORGE_REQUIRE_WEB") else 77
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
