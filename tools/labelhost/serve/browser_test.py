#!/usr/bin/python3
"""The page of `labelhost serve` in a real browser: headless Chromium driven through WebDriver.

Each test starts its own server on the loopback address with a fresh plant; one browser serves all
tests. Every wait is a bounded wait on a condition; nothing sleeps. The pictures the README shows are
taken here (--pictures DIR). With --figures the imported example's test also times five page loads and
five clicks against `labelhost run` of the same step and prints the figures (never asserted); the
tests themselves time nothing.

Usage: browser_test.py --labelhost PATH --source DIR [--pictures DIR] [--figures] [unittest arguments]
Exits 77 (skipped) with a message when no browser or driver is installed.
"""
import argparse
import http.client
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import tempfile
import time
import unittest

ARGS = None
SKIP = 77
WAIT = 30  # seconds any one condition may take (a sanitizer build on two busy cores is slow)


def browser_or_skip():
    try:
        from selenium import webdriver  # noqa: F401
    except ImportError:
        print("SKIPPED: python3-selenium is not installed (scripts/install-deps --browser installs it)")
        sys.exit(SKIP)
    for tool in ("chromium", "chromedriver"):
        if not shutil.which(tool, path="/usr/bin:/bin:/usr/local/bin"):
            print(f"SKIPPED: {tool} is not installed (scripts/install-deps --browser installs it)")
            sys.exit(SKIP)


class Server:
    """labelhost serve PLANT on a free loopback port; stopped with SIGTERM, which must end it cleanly."""

    def __init__(self, plant):
        # Each server keeps its edits in a store of its own, so no run starts from another's.
        self.store = tempfile.mkdtemp(prefix="ru380-serve-")
        self.process = subprocess.Popen([ARGS.labelhost, "serve", plant, "--data", os.path.join(self.store, "edits.db")],
                                        stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self.process.stdout], [], [], WAIT)
        line = self.process.stdout.readline() if ready else ""
        if "?token=" not in line:
            self.process.kill()
            raise AssertionError("labelhost serve printed no address: " + line + self.process.stderr.read())
        self.url = line.split(" at ", 1)[1].split()[0]
        self.base, self.token = self.url.split("/?token=")
        self.port = int(self.base.rsplit(":", 1)[1])

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            out, err = self.process.communicate(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("labelhost serve did not end on SIGTERM")
        finally:
            shutil.rmtree(self.store, ignore_errors=True)
        if self.process.returncode != 0:
            raise AssertionError(f"labelhost serve exited {self.process.returncode}: {err}")
        return out

    def request(self, method, path, body=None, headers=None, token=True):
        """One request over loopback; answers (status, text)."""
        h = {"Host": f"127.0.0.1:{self.port}"}
        if token:
            h["X-Labelhost-Token"] = self.token
        h.update(headers or {})
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=WAIT)
        try:
            c.request(method, path, body=body, headers=h)
            r = c.getresponse()
            return r.status, r.read().decode("utf-8", "replace")
        finally:
            c.close()

    def state(self):
        status, text = self.request("GET", "/state")
        assert status == 200, text
        return json.loads(text)


def start_browser():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="labelhost-browser-")
    for a in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--disable-default-apps", "--disable-extensions",
              "--user-data-dir=" + profile, "--window-size=1800,1100"):
        options.add_argument(a)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(WAIT)
    return driver, profile


def hostile_plant(source, folder):
    """The sample plant whose texts hold markup, quotes, a CDATA end and control characters."""
    with open(os.path.join(source, "samples", "plant.json"), encoding="utf-8") as f:
        plant = json.load(f)
    evil = '<script>window.pwned=1</script>"]]>\u0001\u001f<img src=x onerror="window.pwned=2">'
    sheet = plant["documents"][0]["sheets"][0]
    for o in sheet["objects"]:
        if o["name"] == "Sheet title":
            o["text"] = "Title " + evil
    label = sheet["labels"][0]
    label["textBoxes"][0]["field"]["value"] = "P" + evil
    label["textBoxes"][1]["field"]["name"] = "Pressure " + evil
    path = os.path.join(folder, "hostile.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(plant, f)
    return path, evil


class Page(unittest.TestCase):
    driver = None
    profile = None
    figures = {}

    @classmethod
    def setUpClass(cls):
        cls.driver, cls.profile = start_browser()
        cls.folder = tempfile.mkdtemp(prefix="labelhost-serve-test-")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.servers = []

    def tearDown(self):
        failed = any(test is self for test, _ in self._outcome.result.failures + self._outcome.result.errors) \
            if hasattr(self._outcome, "result") else False
        if failed and os.environ.get("SERVE_TEST_DEBUG"):
            for s in self.servers:
                print("\n".join(s.state()["transcript"][-60:]))
                print(json.dumps(s.state()["screen"])[:3000])
        # Leave the page first, so the server's stream ends with the browser's side closed.
        self.driver.get("about:blank")
        for s in self.servers:
            s.stop()

    # ---- helpers ----

    def serve(self, plant=None):
        server = Server(plant or os.path.join(ARGS.source, "samples", "plant.json"))
        self.servers.append(server)
        return server

    def open(self, server):
        self.driver.get(server.url)
        self.until(lambda d: d.find_elements("css selector", "#sheet svg"), "the sheet is drawn")
        self.until(lambda d: d.find_element("id", "connection").text == "live", "the page is live")

    def until(self, condition, what, timeout=WAIT):
        from selenium.common.exceptions import StaleElementReferenceException
        from selenium.webdriver.support.ui import WebDriverWait
        # The page draws controls anew as they change: an element found a moment ago may be gone.
        return WebDriverWait(self.driver, timeout, poll_frequency=0.01,
                             ignored_exceptions=(StaleElementReferenceException,)).until(
            condition, "waited in vain until " + what)

    def css(self, selector):
        return self.driver.find_element("css selector", selector)

    def field(self, name):
        return self.css(f'#sheet text[data-name="{name}"]')

    def on_field(self, name, act):
        from selenium.common.exceptions import StaleElementReferenceException
        # The sheet is drawn anew whenever the host's state changes, so a text found a moment ago
        # may be gone when it is used: find it again, a bounded number of times.
        for _ in range(20):
            try:
                return act(self.field(name))
            except StaleElementReferenceException:
                pass
        return act(self.field(name))

    def sheet_text(self, name):
        return self.driver.execute_script(
            "const t = document.querySelector('#sheet text[data-name=\"' + arguments[0] + '\"]');"
            "return t ? t.textContent : null;", name)

    def journal(self):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#lines li'), l => l.textContent);")

    def wait_journal(self, text):
        self.until(lambda d: any(text in line for line in self.journal()), f'the journal shows "{text}"')

    def window(self, name):
        return self.until(lambda d: d.find_elements("css selector", f'.window[data-window="{name}"]'),
                          f"window {name} is shown")[0]

    def no_window(self, name):
        self.until(lambda d: not d.find_elements("css selector", f'.window[data-window="{name}"]'),
                   f"window {name} is gone")

    def control(self, window, name):
        return self.css(f'.window[data-window="{window}"] [data-control="{name}"]')

    def start(self, caption, prog_id, runs=True):
        self.driver.find_element("xpath", f'//*[@id="commands"]/button[text()="{caption}"]').click()
        if runs:
            self.until(lambda d: d.find_element("tag name", "body").get_attribute("data-command") == prog_id,
                       f"{prog_id} runs")
        else:
            self.wait_journal(f"start {prog_id} as ")

    def type_into(self, window, control, text):
        from selenium.webdriver.common.keys import Keys
        box = self.control(window, control)
        box.click()
        box.send_keys(Keys.CONTROL, "a")  # as a person replaces a text: what is typed goes over it
        box.send_keys(text)

    def press(self, window, control):
        self.control(window, control).click()

    def picture(self, name):
        if ARGS.pictures:
            os.makedirs(ARGS.pictures, exist_ok=True)
            self.driver.save_screenshot(os.path.join(ARGS.pictures, name))

    def actions(self):
        from selenium.webdriver.common.action_chains import ActionChains
        return ActionChains(self.driver)

    # ---- tests ----

    def test_modify_field_hover_click_type_ok(self):
        server = self.serve()
        self.open(server)
        self.start("Modify Field", "RU380Labels.ModifyField")
        self.assertEqual(self.css("#prompt").text, "Select a field to edit")
        self.actions().move_to_element(self.field("P4711 tag.PDES")).perform()
        tip = self.until(lambda d: d.find_element("id", "tooltip").is_displayed() and d.find_element("id", "tooltip"),
                         "the tooltip shows")
        self.assertEqual(tip.text, "Design Pressure")
        # Where the component placed it: the field's model point through the window's transform.
        screen = server.state()["screen"]
        self.assertEqual((tip.value_of_css_property("left"), tip.value_of_css_property("top")),
                         (f'{screen["tooltip"]["left"]}px', f'{screen["tooltip"]["top"]}px'))
        self.picture("serve-tooltip.png")

        self.field("P4711 tag.PDES").click()
        dialog = self.window("frmFieldDialog")
        described = next(w for w in server.state()["screen"]["windows"] if w["name"] == "frmFieldDialog")
        # The toolkit's geometry, twips to pixels by the platform's 15 twips a pixel.
        self.assertEqual((described["width"], described["height"]), (6500 / 15, 1675 / 15))
        for side in ("left", "top", "width", "height"):
            self.assertAlmostEqual(float(dialog.value_of_css_property(side)[:-2]), described[side], places=1, msg=side)
        self.assertIn("Field: Design Pressure (Case: Design)", dialog.text)
        self.type_into("frmFieldDialog", "txtValue", "17.5")
        self.picture("serve-field-dialog.png")
        self.press("frmFieldDialog", "cmdOK")
        self.no_window("frmFieldDialog")
        self.until(lambda d: self.sheet_text("P4711 tag.PDES") == "17.5", "the sheet shows 17.5")
        self.wait_journal("Batch.Commit: document=PID-C01V04, changes=1")
        lines = self.journal()
        self.assertIn("    UserAction: window=frmFieldDialog, action=type, control=txtValue, value=17.5", lines)
        self.assertIn("    UserAction: window=frmFieldDialog, action=press, control=cmdOK, value=", lines)
        # The command keeps picking until the right button, which ends it.
        self.assertEqual(self.css("body").get_attribute("data-command"), "RU380Labels.ModifyField")
        self.actions().context_click(self.field("H1007 tag.AREA")).perform()
        self.until(lambda d: d.find_element("tag name", "body").get_attribute("data-command") == "",
                   "the right button ends the command")
        self.wait_journal("    Done: value=True")

    def test_double_click_edits_a_field(self):
        server = self.serve()
        self.open(server)
        self.actions().double_click(self.field("H1007 tag.AREA")).perform()
        self.window("frmFieldDialog")
        self.type_into("frmFieldDialog", "txtValue", "43.75")
        self.control("frmFieldDialog", "txtValue").send_keys("\ue007")  # Enter presses the default button
        self.no_window("frmFieldDialog")
        self.until(lambda d: (self.sheet_text("H1007 tag.AREA") or "").startswith("43.75"), "the sheet shows 43.75")
        self.wait_journal("Batch.Commit: document=PID-C01V04, changes=1")
        self.assertTrue(any(line.startswith("[") and "double-click H1007 tag" in line for line in self.journal()))

    def test_a_wrong_integer_gives_the_message_and_writes_nothing(self):
        server = self.serve()
        self.open(server)
        before = self.sheet_text("H1007 tag.COST")
        self.actions().double_click(self.field("H1007 tag.COST")).perform()
        self.window("frmFieldDialog")
        self.type_into("frmFieldDialog", "txtValue", "twelve")
        self.press("frmFieldDialog", "cmdOK")
        # The component's own answer to an entry it cannot read, as a window over the dialog.
        shown = self.until(lambda d: [w for w in server.state()["screen"]["windows"] if w["waiting"]
                                      and w["name"] != "frmFieldDialog"], "the component answers the entry")
        answer = shown[0]
        box = self.window(answer["name"])
        self.assertTrue(box.is_displayed())
        if answer["kind"] == "msgbox":
            box.find_element("css selector", "button[data-control='OK']").click()
        else:
            self.press(answer["name"], "cmdOK")
        self.no_window(answer["name"])
        self.press("frmFieldDialog", "cmdCancel")
        self.no_window("frmFieldDialog")
        self.assertEqual(self.sheet_text("H1007 tag.COST"), before)
        self.assertFalse([line for line in self.journal() if "Batch.Commit" in line])

    def test_format_painter_by_rectangle(self):
        server = self.serve()
        self.open(server)
        self.start("Format Painter", "RU380Labels.FormatPainter")
        self.field("H1007 tag.AREA").click()
        self.wait_journal("MouseUp on FormatPainter at the located H1007 tag.AREA")
        # A rectangle around the pump's label.
        label = self.css('#sheet g.label[data-name="P4711 tag"]')
        svg = self.css("#sheet svg")
        box = self.driver.execute_script("const r = arguments[0].getBoundingClientRect(), s = arguments[1]"
                                         ".getBoundingClientRect(); return [r.left - s.left, r.top - s.top,"
                                         " r.width, r.height, s.width, s.height];", label, svg)
        x, y, w, h, sw, sh = box
        chain = self.actions().move_to_element_with_offset(svg, x - 10 - sw / 2, y - 10 - sh / 2).click_and_hold()
        chain.move_by_offset(w / 2 + 10, h / 2 + 10).move_by_offset(w / 2 + 10, h / 2 + 10).release().perform()
        self.wait_journal("MouseDrag on FormatPainter")
        self.wait_journal("ShowModal: window=frmUpdateFormat, caption=Updating Format")
        self.until(lambda d: self.sheet_text("P4711 tag.PDES") == "16.00", "the pump's pressure has two decimals")

    def test_hide_labels_then_show_them_through_the_list(self):
        from selenium.webdriver.common.keys import Keys
        server = self.serve()
        self.open(server)
        self.on_field("P4711 tag.TAG", lambda e: e.click())
        self.wait_journal("select P4711 tag")
        self.on_field("H1007 tag.TAG",
                      lambda e: self.actions().key_down(Keys.SHIFT).click(e).key_up(Keys.SHIFT).perform())
        self.wait_journal("select P4711 tag, H1007 tag")
        self.start("Hide Labels", "RU380Labels.HideLabels", runs=False)
        self.until(lambda d: self.sheet_text("P4711 tag.TAG") is None and self.sheet_text("H1007 tag.TAG") is None,
                   "both labels are hidden")
        self.start("Show Labels", "RU380Labels.ShowLabels", runs=False)
        self.window("frmHiddenLabels")
        list_view = self.css('.window[data-window="frmHiddenLabels"] [data-control="lstLabels"]')
        header = list_view.find_element("xpath", './/th[text()="Label Type"]')
        header.click()
        self.wait_journal("action=header, control=lstLabels, value=Label Type")
        def row(item):  # by the object the label is for
            return list_view.find_element("xpath", f'.//tbody/tr[td[2][text()="{item}"]]')

        def selected(item):  # read in one go: the rows are drawn anew with each change
            return self.driver.execute_script(
                "const r = [...document.querySelectorAll('.window[data-window=\"frmHiddenLabels\"] tbody tr')]"
                ".find(tr => tr.children[1].textContent === arguments[0]); return !!r && r.className === 'selected';",
                item)
        self.assertEqual(len(list_view.find_elements("css selector", "tbody tr")), 3)  # V4752 was hidden before
        row("P4711").click()
        self.until(lambda d: selected("P4711"), "the first row is selected")
        # On the row's first cell: the row itself is wider than the list (its last column is very wide).
        self.actions().key_down(Keys.CONTROL).click(row("H1007").find_element("tag name", "td")).key_up(Keys.CONTROL) \
            .perform()
        self.until(lambda d: selected("H1007"), "the second row is selected too")
        self.assertTrue(selected("P4711"))
        self.picture("serve-hidden-labels.png")
        self.press("frmHiddenLabels", "cmdOK")
        self.no_window("frmHiddenLabels")
        self.until(lambda d: self.sheet_text("P4711 tag.TAG") == "P4711" and self.sheet_text("H1007 tag.TAG") == "H1007",
                   "both labels are shown again")
        self.wait_journal("DwgAppDiagram::ShowLabels")

    def test_options_one_box_redraws_the_labels(self):
        server = self.serve()
        self.open(server)
        before = self.sheet_text("P4711 tag.POWER")
        self.start("Options", "RU380Labels.Options")
        self.window("frmLabelDisplayDialog")
        box = self.control("frmLabelDisplayDialog", "chkHoldFlag")
        self.assertTrue(box.is_selected())
        box.click()
        self.until(lambda d: not self.control("frmLabelDisplayDialog", "chkHoldFlag").is_selected(),
                   "the box is clear")
        self.press("frmLabelDisplayDialog", "cmdOK")
        self.no_window("frmLabelDisplayDialog")
        self.until(lambda d: self.sheet_text("P4711 tag.POWER") != before, "the label is drawn again")
        self.assertEqual(before, "75 [H]")
        self.assertEqual(self.sheet_text("P4711 tag.POWER"), "75")

    def test_the_imported_example_modify_field(self):
        # The example lives beside the project, never in it; RU380_DEXPI_DIR may name its folder.
        folder = os.environ.get("RU380_DEXPI_DIR", os.path.join(ARGS.source, "..", "shared", "data", "dexpi"))
        pid = os.path.join(folder, "C01V04-VER.EX01.xml")
        if not os.path.exists(pid):
            self.skipTest("the DEXPI example is not beside the project")
        plant = os.path.join(self.folder, "pid.json")
        subprocess.run([ARGS.labelhost, "import", pid, "-o", plant], check=True, capture_output=True, timeout=WAIT * 4)
        server = self.serve(plant)
        repeats = 5 if ARGS.figures else 1
        loads = []
        for _ in range(repeats):
            t0 = time.perf_counter()
            self.open(server)
            loads.append(time.perf_counter() - t0)
        self.start("Modify Field", "RU380Labels.ModifyField")
        self.actions().move_to_element(self.field("P4711 tag.DesignShaftPower")).perform()
        self.until(lambda d: d.find_element("id", "tooltip").is_displayed(), "the tooltip shows")
        clicks = []
        for i in range(repeats):
            t0 = time.perf_counter()
            self.field("P4711 tag.DesignShaftPower").click()
            self.window("frmFieldDialog")
            clicks.append(time.perf_counter() - t0)
            if i < repeats - 1:
                self.press("frmFieldDialog", "cmdCancel")
                self.no_window("frmFieldDialog")
        self.type_into("frmFieldDialog", "txtValue", "75")
        self.press("frmFieldDialog", "cmdOK")
        self.no_window("frmFieldDialog")
        self.until(lambda d: (self.sheet_text("P4711 tag.DesignShaftPower") or "").startswith("75"), "the sheet shows 75")
        self.wait_journal("Batch.Commit")
        if ARGS.figures:
            Page.figures = {"load": loads, "click": clicks, "run": run_baseline(plant)}

    def test_security(self):
        server = self.serve()
        # Every answer closes its connection, so that no idle one holds the server when it stops.
        c = http.client.HTTPConnection("127.0.0.1", server.port, timeout=WAIT)
        c.request("GET", "/state", headers={"Host": f"127.0.0.1:{server.port}", "X-Labelhost-Token": server.token})
        answer = c.getresponse()
        answer.read()
        self.assertEqual((answer.status, answer.getheader("Connection")), (200, "close"))
        c.close()
        status, text = server.request("GET", "/", token=False)
        self.assertEqual((status, text.strip()),
                         (403, "The access token is missing or wrong: open the address labelhost serve printed."))
        self.assertEqual(server.request("GET", "/state", headers={"X-Labelhost-Token": "0" * 32})[0], 403)
        for headers, why in (({"Host": f"evil.example:{server.port}"}, "answers requests to 127.0.0.1"),
                             ({"Host": "127.0.0.1"}, "answers requests to 127.0.0.1"),
                             ({"Origin": "http://evil.example"}, "another origin")):
            status, text = server.request("GET", "/?token=" + server.token, headers=headers, token=False)
            self.assertEqual(status, 403, headers)
            self.assertIn(why, text)
        self.assertEqual(server.request("GET", "/?token=" + server.token, token=False)[0], 200)
        action = json.dumps({"kind": "start", "progId": "RU380Labels.ModifyField"})
        self.assertEqual(server.request("POST", "/action", action, {"Content-Type": "application/json",
                                                                    "Origin": "http://evil.example"})[0], 403)
        for body, status, why in (
                ("x" * 20000, 413, ""),
                ("{", 400, "The action is no JSON."),
                ('{"kind":"start","progId":"RU380Labels.ModifyField","extra":1}', 400, 'unknown member "extra"'),
                ('{"kind":"mouse","event":"MouseUp","x":1e300,"y":0}', 400, '"x" must be a number of pixels'),
                ('{"kind":"window","window":"frmFieldDialog","action":"render","value":"/tmp/x.svg"}', 400,
                 '"action" must be one of')):
            got = server.request("POST", "/action", body, {"Content-Type": "application/json"})
            self.assertEqual(got[0], status, body[:80])
            self.assertIn(why, got[1])
        self.assertEqual(server.request("POST", "/action", action, {"Content-Type": "text/plain"})[0], 415)
        # None of the refused actions reached the component.
        self.assertEqual(server.state()["transcript"], [])

    def test_hostile_texts_draw_inert(self):
        plant, evil = hostile_plant(ARGS.source, self.folder)
        server = self.serve(plant)
        self.open(server)
        self.assertIsNone(self.driver.execute_script("return window.pwned;"))
        self.assertFalse(self.driver.find_elements("css selector", "#sheet script, #sheet img, #lines img"))
        shown = evil.replace("\u0001", "\ufffd").replace("\u001f", "\ufffd")
        self.assertEqual(self.sheet_text("Sheet title"), "Title " + shown)
        self.start("Modify Field", "RU380Labels.ModifyField")
        self.actions().move_to_element(self.field("P4711 tag.PDES")).perform()
        tip = self.until(lambda d: d.find_element("id", "tooltip").is_displayed() and d.find_element("id", "tooltip"),
                         "the tooltip shows")
        self.assertEqual(self.driver.execute_script("return arguments[0].textContent;", tip), "Pressure " + evil)
        self.field("P4711 tag.PDES").click()
        dialog = self.window("frmFieldDialog")
        self.assertIn("Pressure <script>", dialog.find_element("css selector", ".title span").text)
        self.press("frmFieldDialog", "cmdCancel")
        self.no_window("frmFieldDialog")
        self.assertIsNone(self.driver.execute_script("return window.pwned;"))

    def test_a_second_tab_and_a_closed_tab_while_a_window_is_open(self):
        server = self.serve()
        self.open(server)
        self.actions().double_click(self.field("H1007 tag.AREA")).perform()
        self.window("frmFieldDialog")
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.open(server)  # the cookie carries the token
        self.window("frmFieldDialog")
        self.type_into("frmFieldDialog", "txtValue", "44")
        self.control("frmFieldDialog", "txtValue").send_keys("\ue004")  # Tab: the text goes, the focus moves on
        self.wait_journal("action=type, control=txtValue, value=44")
        self.driver.close()  # the tab goes while the dialog is open
        self.driver.switch_to.window(first)
        self.until(lambda d: self.control("frmFieldDialog", "txtValue").get_attribute("value") == "44",
                   "the first tab sees what the second typed")
        self.driver.get("about:blank")
        self.driver.get(server.base + "/")
        self.until(lambda d: d.find_elements("css selector", "#sheet svg"), "the page comes back")
        self.press("frmFieldDialog", "cmdOK")
        self.no_window("frmFieldDialog")
        self.until(lambda d: (self.sheet_text("H1007 tag.AREA") or "").startswith("44"), "the sheet shows 44")


REPEATS = 200


def run_baseline(plant):
    """The same step in `labelhost run`: a run that clicks the field REPEATS times, opening and
    cancelling the dialog, less a run that only loads the plant and starts the command, per click."""
    folder = tempfile.mkdtemp(prefix="labelhost-run-")
    start = [{"start": "RU380Labels.ModifyField", "as": "modify"}]
    click = [{"answer": "frmFieldDialog", "action": "press", "control": "cmdCancel"},
             {"mouse": "MouseUp", "command": "modify", "object": "P4711 tag.DesignShaftPower"}]
    paths = {}
    for name, steps in (("empty", start), ("clicks", start + click * REPEATS)):
        paths[name] = os.path.join(folder, name + ".json")
        with open(paths[name], "w") as f:
            json.dump({"steps": steps}, f)
    times = {"empty": [], "clicks": []}
    for _ in range(5):
        for name, path in paths.items():
            t0 = time.perf_counter()
            subprocess.run([ARGS.labelhost, "run", plant, path], check=True, capture_output=True, timeout=WAIT * 4)
            times[name].append(time.perf_counter() - t0)
    shutil.rmtree(folder, ignore_errors=True)
    return times


def spread(values):
    ms = [v * 1000 for v in values]
    return f"median {statistics.median(ms):.2f} ms (from {min(ms):.2f} to {max(ms):.2f}, {len(ms)} runs)"


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--labelhost", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--pictures", default="")
    parser.add_argument("--figures", action="store_true", help="time the imported example's load and clicks")
    ARGS, rest = parser.parse_known_args()
    browser_or_skip()
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    f = Page.figures
    if f:
        run_step = [(c - e) / REPEATS for c, e in zip(f["run"]["clicks"], f["run"]["empty"])]
        print("figures (not asserted), on the imported example:")
        print("  first load of the page:", spread(f["load"]))
        print("  a click's round trip to the field dialog shown:", spread(f["click"]))
        print(f"  labelhost run, the same click (a run with {REPEATS} less one without, per click):", spread(run_step))
        print("  labelhost run, loading the plant and starting the command:", spread(f["run"]["empty"]))
        print(f"  round trip / run's step, medians: {statistics.median(f['click']) / max(statistics.median(run_step), 1e-9):.0f}")
    result = program.result
    print(f"{result.testsRun - len(result.failures) - len(result.errors) - len(result.skipped)} passed, "
          f"{len(result.failures) + len(result.errors)} failed, {len(result.skipped)} skipped")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
