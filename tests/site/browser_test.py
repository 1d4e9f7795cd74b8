#!/usr/bin/python3
"""The site in a real browser: Debian's Chromium, headless, through chromium-driver.

Converts the example, a help file of the shapes a page is set out from, one of names to find
forgivingly and a hostile help file with --format site, opens the pages from file:// URLs as a
reader would, and checks the search (the cases of tests/finding/cases.json, which the lookup
runs too, its combo box and the marks on an opened hit), the layout at phone width, the dark
theme, the copy button, the console, the payloads and an accessibility engine's findings.

Exits 77 (the test's SKIP_RETURN_CODE) where Chromium or its driver is not installed, unless
HELPFORGE_REQUIRE_BROWSER is set (CI sets it, so that the test can never pass unseen there).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport"))
import chromium  # noqa: E402
from chromium import CHROMEDRIVER, CHROMIUM  # noqa: E402

ARGS = None
CASES = None  # tests/finding/cases.json

# The example's first code example, as the help file holds it (CP437, CR LF as LF).
EXAMPLE_CODE = """program Greeting;
{ Writes a greeting three times. }
var
  Count: Integer;
begin
  for Count := 1 to 3 do
    WriteLn('Hello from HelpForge, number ', Count);
  WriteLn('Caf', #130, ' au lait costs $', 2.50:0:2);
end."""


def make_driver():
    return chromium.make_driver()


def convert(source, target):
    subprocess.run([ARGS.helpforge, "-q", "-f", "site", "-o", target, source], check=True)


class SiteInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="helpforge-browser.")
        cls.example = os.path.join(cls.work, "example")
        convert(ARGS.example, cls.example)
        payloads = os.path.join(cls.work, "PAYLOADS.TPH")
        shapes = os.path.join(cls.work, "SHAPES.TPH")
        finding = os.path.join(cls.work, "FINDING.TPH")
        groups = os.path.join(cls.work, "GROUPS.TPH")
        german = os.path.join(cls.work, "GERMAN.TPH")
        subprocess.run([ARGS.helpfiles, payloads, shapes, finding, groups, german], check=True)
        cls.groups = os.path.join(cls.work, "groups")
        convert(groups, cls.groups)
        cls.hostile = os.path.join(cls.work, "hostile")
        convert(payloads, cls.hostile)
        cls.shapes = os.path.join(cls.work, "shapes")
        convert(shapes, cls.shapes)
        cls.finding = os.path.join(cls.work, "finding")
        convert(finding, cls.finding)
        cls.german = os.path.join(cls.work, "german")
        convert(german, cls.german)
        # A shelf of two files that share the keyword "Window", one English, one German.
        cls.shelf = os.path.join(cls.work, "shelf")
        subprocess.run([ARGS.helpforge, "-q", "-f", "site", "-o", cls.shelf, shapes, german],
                       check=True)
        with open(ARGS.axe, encoding="utf-8") as axe:
            cls.axe_source = axe.read()
        cls.driver = make_driver()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.driver.set_window_size(1200, 900)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        self.driver.get_log("browser")  # what earlier tests left

    def tearDown(self):
        self.assert_no_console_errors()

    # --- helpers -----------------------------------------------------------------------
    def open(self, site, page):
        self.driver.get("file://" + os.path.join(site, page))

    def assert_no_console_errors(self):
        errors = [entry for entry in self.driver.get_log("browser")
                  if entry["level"] in ("SEVERE", "ERROR")]
        self.assertEqual(errors, [], "errors in the browser's console")

    def wait_for(self, condition, what, timeout=5.0):
        return chromium.wait_for(self, condition, what, timeout)

    def page(self):
        """The page shown, without its query."""
        return urllib.parse.urlsplit(self.driver.current_url).path.rsplit("/", 1)[-1]

    def search(self, query):
        """Types `query` into the header's box; returns the hits' titles."""
        from selenium.webdriver.common.by import By

        box = self.driver.find_element(By.ID, "search-box")
        box.click()
        # Keywords and headings are searched at once, the text once its index is built.
        self.wait_for(lambda: self.driver.execute_script(
            "return self.helpforgeSearchComplete === true"), "the search's index")
        box.clear()
        box.send_keys(query)

        def hits():
            if self.driver.execute_script(
                    "return document.getElementById('search-panel').hidden"):
                return None
            items = self.driver.find_elements(By.CSS_SELECTOR, "#search-list [role=option]")
            status = self.driver.find_element(By.ID, "search-status").text
            if not items and not status.startswith(("No topic", "Kein Thema")):
                return None
            return [item.find_element(By.CLASS_NAME, "hit-title").text for item in items] or [None]

        found = self.wait_for(hits, "search results for " + repr(query))
        return [] if found == [None] else found

    def assert_not_pwned(self):
        from selenium.common.exceptions import NoAlertPresentException

        try:
            alert = self.driver.switch_to.alert
            text = alert.text
            alert.dismiss()
            self.fail("an alert appeared: " + text)
        except NoAlertPresentException:
            pass
        self.assertIsNone(self.driver.execute_script(
            "return typeof window.hfPwned === 'undefined' ? null : window.hfPwned"))

    def axe(self):
        # The engine reads the stylesheets itself, which the page's policy refuses: what it
        # leaves in the console is not the page's.
        self.assert_no_console_errors()
        self.driver.execute_script(self.axe_source)
        result = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations']})"
            ".then(r => done(r.violations.map(v => [v.id, v.impact, v.nodes.length,"
            " v.nodes.slice(0, 3).map(n => n.target.join(' '))])))"
            ".catch(e => done([['axe failed', 'critical', 0, [String(e)]]]));")
        self.driver.get_log("browser")
        return [v for v in result if v[1] in ("serious", "critical")]

    # --- the example ---------------------------------------------------------------------
    def test_keyword_first_hit_and_enter_opens_it(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.open(self.example, "index.html")
        hits = self.search("argument")
        self.assertEqual(hits[0], "Running HelpForge")
        self.driver.find_element(By.ID, "search-box").send_keys(Keys.ENTER)
        self.wait_for(lambda: self.page() == "0001.html", "the first hit")
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "Running HelpForge")

    def test_exact_keyword_before_headings_and_text(self):
        self.open(self.example, "0002.html")
        hits = self.search("exit codes")
        self.assertEqual(hits[0], "Exit codes")

    def test_accent_insensitive_and_prefix(self):
        self.open(self.example, "0003.html")
        for query in ("uber", "UBER", "caf\u00e9", "cafe"):
            hits = self.search(query)
            self.assertTrue(hits, query)
            self.assertIn("About this manual", hits, query)
        # Prefixes as one types: "argu" already finds the keyword "argument".
        self.assertEqual(self.search("argu")[0], "Running HelpForge")
        self.assertEqual(self.search("nibb")[0], "Inside a TPH file")

    def test_arrow_keys_choose_and_slash_focuses(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.open(self.example, "0000.html")
        self.driver.find_element(By.TAG_NAME, "h1").click()
        ActionChains(self.driver).send_keys("/").perform()
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"),
                         "search-box")
        hits = self.search("code example")
        self.assertGreaterEqual(len(hits), 2)
        box = self.driver.find_element(By.ID, "search-box")
        box.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
        self.wait_for(lambda: self.page() != "0000.html", "the second hit")
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, hits[1])

    def test_search_page(self):
        from selenium.webdriver.common.by import By

        self.open(self.example, "search.html?q=signature")
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#search-results li"),
                      "the search page's results")
        links = [urllib.parse.urlsplit(a.get_attribute("href")).path.rsplit("/", 1)[-1] for a in
                 self.driver.find_elements(By.CSS_SELECTOR, "#search-results li > a")]
        self.assertEqual(sorted(links[:2]), ["0003.html", "0005.html"])
        marks = self.driver.find_elements(By.CSS_SELECTOR, "#search-results mark")
        self.assertTrue(any(m.text.lower() == "signature" for m in marks))

    def test_no_page_level_horizontal_scroll_at_400_px(self):
        self.driver.set_window_size(400, 800)
        width = self.driver.execute_script("return window.innerWidth")
        self.assertLessEqual(width, 400)
        for page in ("index.html", "0000.html", "0005.html", "0006.html", "contents.html",
                     "search.html?q=code"):
            self.open(self.example, page)
            # The window's width without its vertical scroll bar.
            scroll, window = self.driver.execute_script(
                "const root = document.documentElement;"
                "return [root.scrollWidth, root.clientWidth];")
            self.assertEqual(scroll, window, page)

    def test_topic_pages_flow_at_400_px(self):
        """Running text wraps; only frames, tables, declarations and code scroll, on their own."""
        from selenium.webdriver.common.by import By

        self.driver.set_window_size(400, 800)
        pages = sorted(name for name in os.listdir(self.shapes) if name.startswith("0"))
        for page in pages:
            self.open(self.shapes, page)
            scroll, window = self.driver.execute_script(
                "const root = document.documentElement;"
                "return [root.scrollWidth, root.clientWidth];")
            self.assertLessEqual(scroll, window, page)
            self.assertEqual(self.driver.execute_script(
                "return document.querySelectorAll('main pre p, main pre li, main pre h1,"
                " main pre h2, main pre h3, pre.text').length"), 0, page)
        self.open(self.shapes, "0000.html")
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "Drawing a window")
        paragraph = self.driver.find_element(By.CSS_SELECTOR, "main > p")
        self.assertTrue(paragraph.text.startswith("A window is the part of the screen"))
        self.assertGreater(paragraph.size["height"], 100, "the paragraph wraps")
        links = [a.text for a in self.driver.find_elements(By.CSS_SELECTOR, "main > ul li a")]
        self.assertEqual(links, ["ClrScr", "GotoXY", "TextColor"])
        # The code's long line, the wide frame and the wide table scroll inside their blocks.
        for page, block in (("0000.html", "div.code pre"), ("0003.html", "pre.layout"),
                            ("0004.html", "div.table")):
            self.open(self.shapes, page)
            inner, outer = self.driver.execute_script(
                "const pre = document.querySelector(arguments[0]);"
                "return [pre.scrollWidth, pre.clientWidth];", block)
            self.assertGreater(inner, outer, page + " " + block)
        # The wide table is one of a header and its rows, not lines of text, and the engine
        # finds no fault with it at this width, its box scrolled or not.
        headers = [th.text for th in self.driver.find_elements(
            By.CSS_SELECTOR, "div.table > table > thead > tr > th[scope=col]")]
        self.assertEqual(headers, ["Code", "Name of the error", "Where it is reported",
                                   "What to do about it"])
        self.assertEqual(len(self.driver.find_elements(
            By.CSS_SELECTOR, "div.table > table > tbody > tr")), 2)
        self.assertEqual(self.axe(), [], "the wide table at 400 px")
        self.driver.execute_script(
            "const box = document.querySelector('div.table'); box.scrollLeft = box.scrollWidth;")
        scroll, window = self.driver.execute_script(
            "const root = document.documentElement;"
            "return [root.scrollWidth, root.clientWidth];")
        self.assertLessEqual(scroll, window, "the wide table scrolled to its end")
        self.assertEqual(self.axe(), [], "the wide table scrolled to its end")

    def test_dark_theme_follows_the_system(self):
        background = "return getComputedStyle(document.body).backgroundColor"
        self.open(self.example, "0000.html")
        self.assertEqual(self.driver.execute_script(background), "rgb(255, 255, 255)")
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.open(self.example, "0000.html")
        self.assertEqual(self.driver.execute_script(background), "rgb(21, 23, 27)")
        # The engine's contrast rule covers the dark colours too, code included.
        for page in ("0000.html", "0006.html", "index.html"):
            self.open(self.example, page)
            self.assertEqual(self.axe(), [], page)
        for page in ("0000.html", "0003.html", "0004.html"):
            self.open(self.shapes, page)
            self.assertEqual(self.axe(), [], "shapes " + page)

    def test_copy_button_copies_the_exact_code(self):
        from selenium.webdriver.common.by import By

        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.open(self.example, "0006.html")
        button = self.driver.find_element(By.CSS_SELECTOR, "div.code button.copy")
        self.assertTrue(button.is_displayed())
        button.click()
        self.wait_for(lambda: button.text == "Copied", "the copy to be told", 3)
        copied = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.clipboard.readText().then(done, e => done('failed: ' + e));")
        self.assertEqual(copied, EXAMPLE_CODE)

    def test_accessibility_of_start_topic_contents_and_search(self):
        for page in ("index.html", "0006.html", "contents.html", "search.html?q=TPH"):
            self.open(self.example, page)
            if page.startswith("search"):
                self.wait_for(lambda: self.driver.execute_script(
                    "return document.querySelectorAll('#search-results li').length"),
                    "the results")
            self.assertEqual(self.axe(), [], page)
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.open(self.example, "0001.html")
        self.search("directory")
        self.driver.find_element(By.ID, "search-box").send_keys(Keys.ARROW_DOWN)
        self.assertEqual(self.axe(), [], "a topic page with the search's hits open, one chosen")

    # --- finding forgivingly -----------------------------------------------------------------
    def test_the_table_of_finding_cases(self):
        """The cases the lookup runs too (tests/finding/cases.json), typed into the box."""
        from selenium.webdriver.common.by import By

        self.open(self.finding, "index.html")
        for case in CASES["cases"]:
            with self.subTest(query=case["query"], why=case.get("why")):
                found = self.search(case["query"])
                if "first" in case:
                    self.assertEqual(found[:len(case["first"])], case["first"])
                else:
                    self.assertEqual(found, case["hits"])
                status = self.driver.find_element(By.ID, "search-status").text
                self.assertEqual(status.startswith("No topic has every word"),
                                 bool(case.get("partial")), status)

    def test_the_fold_is_the_tables(self):
        self.open(self.finding, "index.html")
        texts = [row[0] for row in CASES["folds"]]
        folded = self.driver.execute_script(
            "return arguments[0].map(t => self.helpforgeFold(t));", texts)
        for (text, expected), got in zip(CASES["folds"], folded):
            with self.subTest(text=text):
                self.assertEqual(got, expected)

    def test_search_page_leaves_the_dropdown_closed(self):
        from selenium.webdriver.common.by import By

        self.open(self.finding, "search.html?q=WritLn")
        self.wait_for(lambda: self.driver.execute_script(
            "return self.helpforgeSearchComplete === true"), "the search's index")
        titles = [t.text for t in self.driver.find_elements(
            By.CSS_SELECTOR, "#search-results .hit-title")]
        self.assertEqual(titles[:1], ["WriteLn"])
        box = self.driver.find_element(By.ID, "search-box")
        self.assertEqual(box.get_attribute("value"), "WritLn")
        box.click()
        time.sleep(0.3)
        closed = ("return [document.getElementById('search-panel').hidden,"
                  " document.getElementById('search-box').getAttribute('aria-expanded')]")
        self.assertEqual(self.driver.execute_script(closed), [True, "false"])
        box.send_keys("e")
        self.wait_for(lambda: self.driver.execute_script(closed) == [False, "true"],
                      "the dropdown once the reader types")

    def test_combobox_follows_the_arrow_keys(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.open(self.finding, "index.html")
        self.assertEqual(len(self.search("HandleInput")), 3)
        box = self.driver.find_element(By.ID, "search-box")
        self.assertEqual([box.get_attribute(name) for name in
                          ("role", "aria-autocomplete", "aria-controls", "aria-expanded")],
                         ["combobox", "list", "search-list", "true"])
        state = ("const box = document.getElementById('search-box');"
                 "const list = document.getElementById(box.getAttribute('aria-controls'));"
                 "const options = Array.from(list.querySelectorAll('[role=option]'));"
                 "return [list.getAttribute('role'), box.getAttribute('aria-activedescendant'),"
                 " options.map(o => o.id),"
                 " options.filter(o => o.getAttribute('aria-selected') === 'true')"
                 "  .map(o => o.id)];")
        role, active, ids, selected = self.driver.execute_script(state)
        self.assertEqual((role, active, selected), ("listbox", None, []))
        self.assertEqual(len(set(ids)), 3)
        for key, chosen in ((Keys.ARROW_DOWN, 0), (Keys.ARROW_DOWN, 1), (Keys.ARROW_DOWN, 2),
                            (Keys.ARROW_DOWN, 0), (Keys.ARROW_UP, 2)):
            box.send_keys(key)
            _, active, _, selected = self.driver.execute_script(state)
            self.assertEqual((active, selected), (ids[chosen], [ids[chosen]]))
        self.assertEqual(self.axe(), [], "the dropdown open, an option chosen")
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.assertEqual(self.axe(), [], "the same, dark")
        box.send_keys(Keys.ESCAPE)
        _, active, _, selected = self.driver.execute_script(state)
        self.assertEqual((active, selected, box.get_attribute("aria-expanded")),
                         (None, [], "false"))

    def test_an_opened_hit_marks_its_words(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        # From the dropdown: the word typed in plain letters is marked as the page spells it.
        self.open(self.finding, "index.html")
        self.search("Aufzaehlungstyp")
        self.driver.find_element(By.ID, "search-box").send_keys(Keys.ENTER)
        self.wait_for(lambda: self.page() == "0007.html", "the hit")
        self.assertIn("hl=", self.driver.current_url)
        marks = [m.text for m in self.driver.find_elements(By.CSS_SELECTOR, "main mark")]
        self.assertEqual(marks, ["Aufz\u00e4hlungstyp"] * 2)  # the title and the text

        # From the search page: a word of the text alone, far down, in a link and in code.
        self.open(self.finding, "search.html?q=color")
        link = self.wait_for(lambda: [a for a in self.driver.find_elements(
            By.CSS_SELECTOR, "#search-results li > a")
            if a.find_element(By.CLASS_NAME, "hit-title").text == "Palette"], "the text hit")[0]
        link.click()
        self.wait_for(lambda: self.page() == "000E.html", "the hit")
        marks = self.driver.find_elements(By.CSS_SELECTOR, "main mark")
        self.assertEqual([m.text for m in marks], ["color", "color", "Color"])
        table = self.driver.find_element(By.CSS_SELECTOR, "main p a")
        self.assertEqual((table.text, table.get_attribute("href").rsplit("/", 1)[-1]),
                         ("color table", "000C.html"))
        self.assertEqual(len(table.find_elements(By.TAG_NAME, "mark")), 1)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "div.code code")
                         .get_attribute("textContent"), "Pen.Color := Red;")
        scrolled, top, bottom, height = self.driver.execute_script(
            "const box = document.querySelector('main mark').getBoundingClientRect();"
            "return [window.scrollY, box.top, box.bottom, window.innerHeight];")
        self.assertGreater(scrolled, 0)
        self.assertTrue(0 <= top and bottom <= height, (top, bottom, height))

    # --- the groups ----------------------------------------------------------------------
    def contents_state(self):
        """The contents page as a reader sees it: the shown entries' names, the groups shown
        with whether each is open, and the status line."""
        return self.driver.execute_script(
            "const shown = e => e.checkVisibility();"
            "return ["
            " [...document.querySelectorAll('#contents-list a')].filter(shown)"
            "  .map(a => a.textContent),"
            " [...document.querySelectorAll('#contents-list details')]"
            "  .filter(d => !d.closest('li').hidden)"
            "  .map(d => d.querySelector('summary').textContent + (d.open ? ' open' : '')),"
            " document.getElementById('contents-status').textContent];")

    def filter_contents(self, text):
        from selenium.webdriver.common.by import By

        box = self.driver.find_element(By.ID, "contents-filter")
        box.clear()
        if text:
            box.send_keys(text)
        else:
            # clear() sends no input event; a key does.
            box.send_keys("x", "\ue003")

    def test_contents_groups_open_without_script_and_close_with_it(self):
        from selenium.webdriver.common.by import By

        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            self.open(self.groups, "contents.html")
            details = self.driver.find_elements(By.CSS_SELECTOR, "#contents-list details")
            self.assertEqual(len(details), 3)
            self.assertTrue(all(d.get_attribute("open") is not None for d in details))
            self.assertFalse(self.driver.find_element(By.ID, "contents-filter").is_displayed())
            self.assertEqual(len([a for a in self.driver.find_elements(
                By.CSS_SELECTOR, "#contents-list a") if a.is_displayed()]), 14)
        finally:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
        self.open(self.groups, "contents.html")
        self.assertTrue(self.driver.find_element(By.ID, "contents-filter").is_displayed())
        self.assertEqual(self.contents_state(), [
            ["Overview", "TSheet.Draw",
             "Tastenk\u00fcrzel (Keys of the editor.)", "Tastenk\u00fcrzel (Keys of the menus.)"],
            ["TToggle (4)", "Error (3)", "File (3)"], ""])

    def test_contents_filter_narrows_the_list_as_the_search_matches(self):
        self.open(self.groups, "contents.html")
        self.filter_contents("draw")
        self.assertEqual(self.contents_state(),
                         [["TToggle.Draw", "TSheet.Draw"], ["TToggle (4) open"], ""])
        # Case and accents fold as in the search; every word is a prefix of a word.
        self.filter_contents("TASTENKURZ menu")
        self.assertEqual(self.contents_state(),
                         [["Tastenk\u00fcrzel (Keys of the menus.)"], [], ""])
        self.filter_contents("err 2")
        self.assertEqual(self.contents_state(),
                         [["Error 2: Out of memory"], ["Error (3) open"], ""])
        self.filter_contents("open")
        self.assertEqual(self.contents_state(), [["File\u2502Open"], ["File (3) open"], ""])
        self.filter_contents("zzz")
        self.assertEqual(self.contents_state(),
                         [[], [], "No topic matches \u201czzz\u201d."])
        # An empty filter gives the whole list back, the groups as the reader had them.
        self.filter_contents("")
        state = self.contents_state()
        self.assertEqual(len(state[0]), 4)
        self.assertEqual(state[1], ["TToggle (4)", "Error (3)", "File (3)"])
        self.assertEqual(state[2], "")

    def test_hits_of_one_heading_name_what_tells_them_apart(self):
        self.open(self.groups, "index.html")
        titles = sorted(self.search("tastenk"))
        self.assertEqual(titles, ["Tastenk\u00fcrzel (Keys of the editor.)",
                                  "Tastenk\u00fcrzel (Keys of the menus.)"])

    def test_contents_page_of_groups_at_400_px_and_in_both_themes(self):
        self.driver.set_window_size(400, 800)
        self.open(self.groups, "contents.html")
        self.filter_contents("ttoggle")
        scroll, window = self.driver.execute_script(
            "const root = document.documentElement;"
            "return [root.scrollWidth, root.clientWidth];")
        self.assertEqual(scroll, window)
        self.assertEqual(self.axe(), [], "contents, filtered, light")
        self.driver.set_window_size(1200, 900)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.open(self.groups, "contents.html")
        self.assertEqual(self.axe(), [], "contents, dark")
        self.filter_contents("zzz")
        self.assertEqual(self.axe(), [], "contents, nothing found, dark")

    # --- the German file -------------------------------------------------------------------
    def test_a_german_site_speaks_german_and_passes_the_engine(self):
        from selenium.webdriver.common.by import By

        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.open(self.german, "0001.html")
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang"),
                         "de")
        # The button's word comes from the page, the words it changes to from the script.
        button = self.driver.find_element(By.CSS_SELECTOR, "div.code button.copy")
        self.assertEqual(button.text, "Kopieren")
        button.click()
        self.wait_for(lambda: button.text == "Kopiert", "the copy to be told", 3)
        self.wait_for(lambda: button.text == "Kopieren", "the button's word again", 4)
        self.assertEqual(self.search("zzzz"), [])
        self.assertEqual(self.driver.find_element(By.ID, "search-status").text,
                         "Kein Thema passt zu \u201ezzzz\u201c.")
        self.open(self.german, "search.html?q=Fehler")
        def status():
            return self.driver.find_element(By.ID, "search-page-status").text

        self.wait_for(lambda: status().endswith("\u201eFehler\u201c."), "the search page's count")
        self.assertRegex(status(), r"^\d+ Themen passen zu \u201eFehler\u201c\.$")
        for scheme in ("light", "dark"):
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": scheme}]})
            for page in ("index.html", "0000.html", "0001.html", "contents.html",
                         "search.html?q=Fehler"):
                self.open(self.german, page)
                if page.startswith("search"):
                    self.wait_for(lambda: self.driver.execute_script(
                        "return document.querySelectorAll('#search-results li').length"),
                        "the results")
                self.assertEqual(self.axe(), [], scheme + " " + page)
        # The overview is linked from every error topic, more than "Verweise hierher" lists
        # at first: the rest opens from its summary, and the page stays clean open.
        self.open(self.german, "0000.html")
        fold = self.driver.find_element(By.CSS_SELECTOR, "nav.linked-from details")
        summary = fold.find_element(By.TAG_NAME, "summary")
        self.assertRegex(summary.text, r"^und \d+ weitere$")
        summary.click()
        self.assertEqual(fold.get_attribute("open"), "true")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "nav.linked-from li")),
                         len(self.driver.find_elements(By.CSS_SELECTOR, "nav.linked-from li a")))
        self.assertEqual(self.axe(), [], "0000.html, the fold open")

    # --- moving around -----------------------------------------------------------------------
    def press(self, keys):
        from selenium.webdriver.common.action_chains import ActionChains

        ActionChains(self.driver).send_keys(keys).perform()

    def test_keys_move_in_the_contents_order_but_not_while_typing(self):
        from selenium.webdriver.common.by import By

        # The TToggle group's topics are 1, 2, 3 and 11: the contents list them together.
        self.open(self.groups, "0003.html")
        for key, page in (("n", "000B.html"), ("n", "0004.html"), ("p", "000B.html"),
                          ("u", "0001.html"), ("u", "contents.html")):
            self.press(key)
            self.wait_for(lambda: self.page() == page, key + " to " + page)
        # The first topic has no previous: p does nothing.
        self.open(self.groups, "0000.html")
        self.press("p")
        time.sleep(0.3)
        self.assertEqual(self.page(), "0000.html")
        # In the search box the letters are the query's, and a modifier leaves them to the
        # browser.
        from selenium.webdriver.common.keys import Keys
        self.open(self.groups, "0002.html")
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).key_down(Keys.ALT).send_keys("n").key_up(Keys.ALT).perform()
        box = self.driver.find_element(By.ID, "search-box")
        box.click()
        box.send_keys("npu?")
        time.sleep(0.3)
        self.assertEqual((self.page(), box.get_attribute("value")), ("0002.html", "npu?"))
        self.assertFalse(self.driver.find_elements(By.CSS_SELECTOR, "dialog[open]"))

    def key_help(self):
        """The key help's state: open, its label, its keys."""
        return self.driver.execute_script(
            "const d = document.querySelector('dialog.key-help');"
            "if (d === null) return null;"
            "const title = document.getElementById(d.getAttribute('aria-labelledby'));"
            "return [d.open, title.textContent,"
            " Array.from(d.querySelectorAll('dt'), k => k.textContent)];")

    def test_question_mark_lists_every_key_and_escape_or_the_button_closes_it(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.open(self.groups, "0002.html")
        self.assertIsNone(self.key_help())
        self.press("?")
        keys = ["/", "\u2193 \u2191", "Enter", "Esc", "p", "n", "u", "?"]
        self.assertEqual(self.key_help(), [True, "Keys", keys])
        # While it is open, the keys that move stay still.
        self.press("n")
        time.sleep(0.3)
        self.assertEqual(self.page(), "0002.html")
        for scheme in ("light", "dark"):
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": scheme}]})
            self.assertEqual(self.axe(), [], "the key help open, " + scheme)
        self.press(Keys.ESCAPE)
        self.wait_for(lambda: self.key_help()[0] is False, "Escape to close the key help")
        self.press("?")
        self.wait_for(lambda: self.key_help()[0], "the key help again")
        self.driver.find_element(By.CSS_SELECTOR, "dialog.key-help button.close").click()
        self.wait_for(lambda: self.key_help()[0] is False, "the button to close the key help")
        # In German.
        self.open(self.german, "0000.html")
        self.press("?")
        self.assertEqual(self.key_help()[:2], [True, "Tasten"])

    def test_every_hit_is_a_link_and_the_arrow_keys_still_open_one(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.open(self.finding, "index.html")
        self.assertEqual(len(self.search("HandleInput")), 3)
        links = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#search-list > li'), li =>"
            " [li.getAttribute('role'), li.children.length, li.firstElementChild.tagName,"
            "  li.firstElementChild.getAttribute('role'), li.firstElementChild.tabIndex,"
            "  li.firstElementChild.getAttribute('href')]);")
        for role, children, tag, option, tab_index, href in links:
            self.assertEqual((role, children, tag, option, tab_index), ("none", 1, "A", "option", -1))
            self.assertRegex(href, r"^[0-9A-F]{4}\.html(\?hl=|$)")
        box = self.driver.find_element(By.ID, "search-box")
        box.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)
        self.wait_for(lambda: self.page() == links[1][5].split("?")[0], "the second hit's page")

    # --- the shelf ---------------------------------------------------------------------------
    def shelf_hits(self, query):
        """The hits of `query` in the header's box, each as its title and its file's title."""
        self.search(query)
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#search-list li'), li =>"
            " [li.querySelector('.hit-title').textContent,"
            "  li.querySelector('.hit-file').textContent]);")

    def test_a_shelf_searches_every_file_and_names_each_hits_file(self):
        from selenium.webdriver.common.by import By

        self.open(self.shelf, "index.html")
        files = [(a.text, urllib.parse.urlsplit(a.get_attribute("href")).path.split("/")[-2:])
                 for a in self.driver.find_elements(By.CSS_SELECTOR, "ol.shelf a")]
        self.assertEqual(files, [("Window", ["SHAPES-site", "index.html"]),
                                 ("Crt-Hilfe", ["GERMAN-site", "index.html"])])
        expected = [["Drawing a window", "Window"], ["Window (Prozedur)", "Crt-Hilfe"]]
        self.assertEqual(sorted(self.shelf_hits("Window")[:2]), expected)
        # From a page of one file, a hit of the other opens in that file's directory.
        self.open(self.shelf, "GERMAN-site/0000.html")
        hits = self.shelf_hits("Window")
        self.assertEqual(sorted(hits[:2]), expected)
        self.driver.find_elements(By.CSS_SELECTOR, "#search-list li")[
            hits.index(expected[0])].click()
        self.wait_for(lambda: self.driver.current_url.split("?")[0].endswith(
            "/shelf/SHAPES-site/0000.html"), "the other file's page")
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "Drawing a window")
        # The shelf's search page finds in both too.
        self.open(self.shelf, "search.html?q=Fenster")
        self.wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#search-results li"),
                      "the shelf's search page's results")
        links = [urllib.parse.urlsplit(a.get_attribute("href")).path.split("/")[-2]
                 for a in self.driver.find_elements(By.CSS_SELECTOR, "#search-results li > a")]
        self.assertEqual(set(links), {"GERMAN-site"})

    def test_the_shelfs_start_page_at_400_px_and_in_both_themes(self):
        for scheme in ("light", "dark"):
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": scheme}]})
            self.driver.set_window_size(1200, 900)
            self.open(self.shelf, "index.html")
            self.assertEqual(self.axe(), [], "start page, " + scheme)
            # A few hits, each naming its file: a list long enough to scroll is what the engine
            # finds fault with in any site's panel (its options are chosen by the arrow keys,
            # not focused).
            self.assertTrue(self.shelf_hits("Fenster"))
            self.assertEqual(self.axe(), [], "start page with hits, " + scheme)
            self.driver.set_window_size(400, 800)
            for page in ("index.html", "search.html?q=Window", "SHAPES-site/0000.html"):
                self.open(self.shelf, page)
                scroll, window = self.driver.execute_script(
                    "const root = document.documentElement;"
                    "return [root.scrollWidth, root.clientWidth];")
                self.assertEqual(scroll, window, page + ", " + scheme)

    # --- the hostile file ------------------------------------------------------------------
    def test_payloads_show_as_text_and_never_run(self):
        from selenium.webdriver.common.by import By

        pages = sorted(name for name in os.listdir(self.hostile) if name.endswith(".html"))
        for page in pages:
            self.open(self.hostile, page)
            self.assert_not_pwned()
        self.open(self.hostile, "0000.html")
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text,
                         "<script>hfPwned=1</script>")
        self.assertEqual(self.driver.title,
                         "<script>hfPwned=1</script> \u2013 <img src=x onerror=hfPwned=1>")
        text = self.driver.find_element(By.TAG_NAME, "main").text
        self.assertIn('<img src=x onerror="hfPwned=1"> & <iframe src=javascript:alert(1)>', text)
        code = self.driver.find_element(By.CSS_SELECTOR, "div.code code").text
        self.assertIn("</code></pre><script>hfPwned=1</script>", code)
        link = self.driver.find_element(By.CSS_SELECTOR, "main p a")
        self.assertEqual(link.text, "<a href=javascript:alert(1)>link</a>")
        self.assertTrue(link.get_attribute("href").endswith("/0001.html"))
        self.open(self.hostile, "index.html")
        index = self.driver.find_element(By.TAG_NAME, "main").text
        for keyword in ("<script>hfPwned=1</script>", "<img src=x onerror=alert(1)>",
                        "__proto__", "constructor", "toString", "hasOwnProperty",
                        "\"'><b onclick=hfPwned=1>x</b>"):
            self.assertIn(keyword, index)
        for query in ("<script>hfPwned=1</script>", "<img", "__proto__", "constructor",
                      "toString", "hasOwnProperty", "valueOf", "\"><svg", "onerror"):
            hits = self.search(query)
            self.assert_not_pwned()
            if query in ("__proto__", "constructor", "toString", "hasOwnProperty"):
                self.assertTrue(hits, query)
        self.assertEqual(self.search("__proto__")[0], "__proto__")
        self.assertEqual(self.search("constructor")[0], "</title><script>alert(1)</script>")
        for page in ("search.html?q=%3Cimg%20src%3Dx%20onerror%3DhfPwned%3D1%3E",
                     "0000.html?hl=%3Cimg%20src%3Dx%20onerror%3DhfPwned%3D1%3E%20script"):
            self.open(self.hostile, page)
            time.sleep(0.5)
            self.assert_not_pwned()
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text,
                         "<script>hfPwned=1</script>")
        self.assertIn("script", [m.text for m in self.driver.find_elements(By.TAG_NAME, "mark")])


def main():
    global ARGS, CASES
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--helpforge", required=True)
    parser.add_argument("--helpfiles", required=True)
    parser.add_argument("--example", required=True)
    parser.add_argument("--axe", required=True)
    parser.add_argument("--cases", required=True)
    ARGS, rest = parser.parse_known_args()
    with open(ARGS.cases, encoding="utf-8") as cases:
        CASES = json.load(cases)
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        print(CHROMIUM + " or " + CHROMEDRIVER + " is not installed")
        return 1 if os.environ.get("HELPFORGE_REQUIRE_BROWSER") else 77
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
