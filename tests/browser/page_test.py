#!/usr/bin/python3
"""The page of `ferrokin serve` in headless Chromium.

Starts the program on a free loopback port, opens its page, changes the carbon
content by typing and by the keyboard on a slider, waits for the diagrams to
be drawn again and checks the Ms and Bs they show, and the products' Ae3,
Ae1, critical coolings, hardness and regions, against the API; delays one
answer past a newer one and checks that it is not drawn; follows the page's
link to its own view; shows the end-quench tab, its curve and band against
`ferrokin jominy` and its refusals; saves screenshots at a laptop's and a
phone's size.
The server and the browser are stopped on every way out, and so is the run
when it takes too long.

    /usr/bin/python3 tests/browser/page_test.py --ferrokin build/src/ferrokin --out build
"""

import argparse
import csv
import html
import json
import math
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

WAIT_S = 30  # for one drawing; a drawing takes well under a second
WHOLE_RUN_S = 110  # the run is ended past this, whatever it is doing
FIRST = {"C": "0.4", "Mn": "2", "grain_size": "50"}

# Requests of the page to the API are not sent through any proxy.
DIRECT = urllib.request.build_opener(urllib.request.ProxyHandler({}))


class Stop(Exception):
    """The run is asked to end (a signal or the time limit)."""


def on_signal(number, _frame):
    raise Stop(f"signal {number}")


def start_server(ferrokin):
    server = subprocess.Popen(
        [ferrokin, "serve", "--port", "0"],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        stdin=subprocess.DEVNULL,
        text=True,
    )
    ready, _, _ = select.select([server.stdout], [], [], WAIT_S)
    line = server.stdout.readline() if ready else ""
    prefix = "ferrokin serve: http://127.0.0.1:"
    if not line.startswith(prefix):
        server.kill()
        raise RuntimeError(f"the server did not say where it listens: {line!r}")
    return server, int(line[len(prefix):].split("/")[0])


def stop_server(server):
    """SIGTERM, as Ctrl-C would; the server must end at once and say so."""
    server.send_signal(signal.SIGTERM)
    try:
        _, errors = server.communicate(timeout=15)
    except subprocess.TimeoutExpired:
        server.kill()
        server.communicate()
        return "the server did not stop on SIGTERM"
    if server.returncode != 0 or "ferrokin serve: stopped" not in errors:
        return f"the server ended with status {server.returncode}: {errors!r}"
    return None


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in (
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-proxy-server",
        "--window-size=1366,900",
        f"--user-data-dir={profile}",
    ):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class PageTest:
    def __init__(self, driver, port, ferrokin):
        self.driver = driver
        self.ferrokin = ferrokin
        self.base = f"http://127.0.0.1:{port}"
        self.passed = 0
        self.failed = 0

    def check(self, what, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"ok: {what}")
        else:
            self.failed += 1
            print(f"FAILED: {what} {detail}")

    def api(self, name, query):
        """The API's answer for diagram `name` of the page's view `query`."""
        url = f"{self.base}/api/{name}?{panel_query(name, query)}&svg=1"
        with DIRECT.open(url, timeout=WAIT_S) as answer:
            return json.load(answer)

    def drawn(self, name):
        figure = self.driver.find_element(By.ID, name)
        return figure.get_attribute("data-state"), figure.get_attribute("data-query")

    def wait_drawn(self, query, state="drawn"):
        """Both diagrams drawn for `query` (a URL query string)."""
        try:
            WebDriverWait(self.driver, WAIT_S, poll_frequency=0.05).until(
                lambda _: all(self.drawn(n) == (state, query) for n in ("ttt", "cct"))
            )
            return True
        except TimeoutException:
            errors = [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, ".diagram-error")]
            self.check(f"diagrams {state} for {query}", False,
                       f"(drawn: {self.drawn('ttt')}, {self.drawn('cct')}; messages {errors})")
            return False

    def field(self, name):
        return self.driver.find_element(By.ID, f"field-{name}")

    def type_into(self, name, text):
        box = self.field(name)
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(text)

    def label(self, css):
        found = self.driver.find_elements(By.CSS_SELECTOR, f"#ttt svg {css}")
        return found[0].text if found else None

    def check_drawn_against_api(self, query):
        """The Ms and Bs of the picture and of the table are those of the API."""
        answer = self.api("ttt", query)
        ms = f"{answer['Ms_C']:.1f} °C"
        self.check(f"Ms line of the TTT diagram for {query}",
                   self.label(".ms-line-label") == f"Ms of the steel {ms}",
                   f"({self.label('.ms-line-label')!r}, the API {ms!r})")
        self.check(f"Ms in the table for {query}", self.text("ms") == ms, f"({self.text('ms')!r})")
        if answer["Bs_status"] == "refined":
            bs = f"{answer['Bs_C']:.1f} °C"
            self.check(f"Bs line of the TTT diagram for {query}",
                       self.label(".bs-line-label") == f"Bs {bs}",
                       f"({self.label('.bs-line-label')!r}, the API {bs!r})")
            self.check(f"Bs in the table for {query}", self.text("bs") == bs, f"({self.text('bs')!r})")
        else:
            self.check(f"Bs of {query} is refined", False, answer["Bs_status"])
        # The nose and the products' critical coolings, read by their one
        # names (nose_t_<f>_s, critical_<name>_kind, ...).
        nose = self.content("nose")
        if answer["nose_C"] is None:
            self.check(f"no nose for {query}", nose == "none between Ms and Bs", repr(nose))
        else:
            self.check(f"the nose for {query}", nose.startswith(f"{answer['nose_C']:.1f} °C at ")
                       and "undefined" not in nose, repr(nose))
        criticals = self.content("product-criticals").split("; ")
        self.check(f"the products' critical coolings for {query}",
                   [c.split(":")[0] for c in criticals]
                   == ["below 1 % ferrite", "50 % martensite", "90 % martensite"]
                   and not any("undefined" in c or "NaN" in c for c in criticals), repr(criticals))
        cct = self.api("cct", query)
        self.check(f"the CCT diagram's picture for {query}",
                   self.driver.find_element(By.CSS_SELECTOR, "#cct .plot svg title").get_attribute(
                       "textContent") == cct_title(cct))
        regions = len(self.driver.find_elements(By.CSS_SELECTOR, "#cct .plot svg path[class$='-region']"))
        self.check(f"the products' regions drawn for {query}",
                   0 < regions == cct["svg"].count("-region\""), f"({regions} drawn)")
        for element_id, expected in products_texts(cct).items():
            self.check(f"{element_id} in the table for {query}", self.text(element_id) == expected,
                       f"({self.text(element_id)!r}, the API {expected!r})")
        return answer

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def content(self, element_id):
        """The element's text, shown or not."""
        return self.driver.find_element(By.ID, element_id).get_attribute("textContent")

    def query_of(self, **values):
        values = {**FIRST, **values}
        order = ["C", "Si", "Mn", "Ni", "Mo", "Cr", "V", "grain_size", "start", "finish"]
        values.setdefault("start", "850")
        values.setdefault("finish", "20")
        return urllib.parse.urlencode([(k, values[k]) for k in order if k in values])

    def run(self, shots):
        driver = self.driver
        start = self.query_of()
        driver.get(f"{self.base}/?{start}")
        if not self.wait_drawn(start):
            return
        self.check("first view drawn from the address", True)
        self.check_drawn_against_api(start)

        # Typed: the diagrams follow.
        self.type_into("C", "0.3")
        carbon = self.query_of(C="0.3")
        if self.wait_drawn(carbon):
            self.check_drawn_against_api(carbon)
            self.check("the address holds the view", driver.current_url.endswith("?" + carbon),
                       driver.current_url)

        # The keyboard on the carbon slider: two steps of 0.01 wt%.
        self.field("C").send_keys(Keys.TAB)
        slider = driver.switch_to.active_element
        self.check("Tab goes from the carbon field to its slider",
                   slider.get_attribute("data-for") == "C")
        slider.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
        stepped = self.query_of(C="0.32")
        if self.wait_drawn(stepped):
            self.check("the slider sets the field", self.field("C").get_attribute("value") == "0.32")
            self.check_drawn_against_api(stepped)

        # A slow answer arriving after a newer one is not drawn: the answers
        # for 0.25 wt% C are held until the test lets them go (after the
        # answers for 0.5, which come at once, are drawn), so a slow machine
        # cannot deliver them early.
        driver.execute_script("""
            const direct = window.fetch;
            let release;
            const released = new Promise((done) => { release = done; });
            window.delayed = {asked: 0, delivered: 0, release: () => release()};
            window.fetch = async (url, options) => {
              const response = await direct(url, options);
              if (!String(url).includes('C=0.25&')) return response;
              window.delayed.asked += 1;
              const body = await response.text();
              await released;
              window.delayed.delivered += 1;
              return new Response(body, {status: response.status, headers: response.headers});
            };""")
        self.type_into("C", "0.25")
        WebDriverWait(driver, WAIT_S, poll_frequency=0.02).until(
            lambda d: d.execute_script("return window.delayed.asked") == 2)
        self.type_into("C", "0.5")
        newer = self.query_of(C="0.5")
        if self.wait_drawn(newer):
            delivered = driver.execute_script("return window.delayed.delivered")
            self.check("the newer answer is drawn before the slow one arrives", delivered == 0,
                       f"({delivered} delivered)")
            driver.execute_script("window.delayed.release()")
            WebDriverWait(driver, WAIT_S, poll_frequency=0.02).until(
                lambda d: d.execute_script("return window.delayed.delivered") == 2)
            time.sleep(0.2)  # time for a wrong drawing to happen
            self.check("the slow answer is not drawn over the newer one",
                       all(self.drawn(n) == ("drawn", newer) for n in ("ttt", "cct")),
                       f"({self.drawn('ttt')}, {self.drawn('cct')})")
            self.check_drawn_against_api(newer)
        driver.execute_script("window.delayed.release()")  # held no longer, whatever happened

        # A value the library refuses: its message, no downloads.
        self.type_into("C", "5")
        refused = self.query_of(C="5")
        if self.wait_drawn(refused, "refused"):
            message = driver.find_element(By.CSS_SELECTOR, "#ttt .diagram-error").text
            self.check("the library's message for a refused value",
                       message == "C 5 wt% lies outside 0.0001 to 2 wt%", repr(message))
            link = driver.find_element(By.CSS_SELECTOR, "#ttt .downloads a")
            self.check("no download of a refused view", link.get_attribute("aria-disabled") == "true")

        # The link reproduces the view, in a page of its own.
        self.type_into("C", "0.45")
        self.type_into("Ni", "1")
        view = self.query_of(C="0.45", Ni="1")
        if self.wait_drawn(view):
            href = driver.find_element(By.ID, "view-link").get_attribute("href")
            driver.get("about:blank")
            driver.get(href)
            if self.wait_drawn(view):
                self.check("the link gives the same fields",
                           self.field("C").get_attribute("value") == "0.45"
                           and self.field("Ni").get_attribute("value") == "1")
                self.check_drawn_against_api(view)
                self.check_downloads(view)
                os.makedirs(shots, exist_ok=True)
                driver.save_screenshot(os.path.join(shots, "serve-page.png"))
                self.check("the status line of a view drawn", self.text("status") == "Up to date.",
                           repr(self.text("status")))

        self.check_typing(view)
        self.check_units_and_reasons()
        self.check_phases()
        self.check_end_quench()

        self.check_names_whole()
        # On a phone: nothing wider than the screen.
        driver.set_window_size(390, 844)
        time.sleep(0.3)
        overflow = driver.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
        self.check("the page fits a phone's width", overflow <= 0, f"({overflow} px too wide)")
        self.check_names_whole()
        driver.save_screenshot(os.path.join(shots, "serve-page-phone.png"))
        driver.find_element(By.ID, "tab-jominy").click()
        self.wait_view("jominy", "C=0.45&Mn=2&Ni=1&grain_size=50")
        overflow = driver.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
        self.check("the end-quench tab fits a phone's width", overflow <= 0, f"({overflow} px too wide)")
        driver.save_screenshot(os.path.join(shots, "serve-page-jominy-phone.png"))

    def error_line(self):
        line = self.driver.find_element(By.ID, "error")
        return None if line.get_attribute("hidden") is not None else line.text

    def wait_status(self, what, expected):
        """The status line comes to start with `expected`; False after WAIT_S."""
        try:
            WebDriverWait(self.driver, WAIT_S, poll_frequency=0.05).until(
                lambda _: self.text("status").startswith(expected))
            return True
        except TimeoutException:
            self.check(what, False, f"(status {self.text('status')!r}, error {self.error_line()!r})")
            return False

    def check_typing(self, view):
        """A decimal comma is a decimal point; a number half typed waits for
        the rest; a value that is no number is named and nothing is drawn, and
        the status line never says "Up to date." then."""
        values = dict(C="0.45", Ni="1")
        # "0,2" is 0.2 wt% Si, never 2 (a number field would have made it "02").
        self.type_into("Si", "0,2")
        comma = self.query_of(Si="0.2", **values)
        if self.wait_drawn(comma):
            self.check("a decimal comma is read as the point: 0,2 is 0.2",
                       self.field("Si").get_attribute("value") == "0,2"
                       and self.driver.current_url.endswith("?" + comma), self.driver.current_url)
            self.check_drawn_against_api(comma)
        # Two separators are refused with a message naming the field.
        self.type_into("Si", "0,2.5")
        if self.wait_status("the status line of a value that is no number", "Not computed"):
            self.check("a number with two decimal separators is refused by name",
                       self.error_line() == "Si (silicon): '0,2.5' is one decimal separator, a "
                       "point or a comma, and no thousands separator", repr(self.error_line()))
            self.check("nothing is asked for a value that is no number",
                       all(self.drawn(n)[1] == comma for n in ("ttt", "cct")))
        # Half typed: no error while the field is being typed in...
        for partial in ("-", "1e", "0,2e", "."):
            self.type_into("Si", "0")  # a status of its own before each
            self.wait_drawn(view)
            self.type_into("Si", partial)
            if self.wait_status(f"the status line while {partial!r} is typed", "Waiting for"):
                self.check(f"{partial!r} half typed waits for the rest without an error",
                           self.error_line() is None
                           and self.text("status") == "Waiting for Si (silicon) to be a number.",
                           f"(status {self.text('status')!r}, error {self.error_line()!r})")
        # ... but once the field is left, what it holds is named.
        self.type_into("Si", "1e")
        self.wait_status("the status line while '1e' is typed", "Waiting for")
        self.field("Si").send_keys(Keys.TAB)
        if self.wait_status("the status line once a field is left half typed", "Not computed"):
            self.check("a field left half typed is named",
                       self.error_line() == "Si (silicon): '1e' is not a number",
                       repr(self.error_line()))
        self.type_into("Si", "1e-1")
        exponent = self.query_of(Si="1e-1", **values)
        if self.wait_drawn(exponent):
            self.check("the status line once the number is whole",
                       self.text("status") == "Up to date.", repr(self.text("status")))
        # A refused value: the status says so, not "Up to date.".
        self.type_into("Si", "9")
        refused = self.query_of(Si="9", **values)
        if self.wait_drawn(refused, "refused"):
            self.check("the status line of values the library refuses",
                       self.text("status").startswith("Not drawn: the values are refused"),
                       repr(self.text("status")))
        self.type_into("Si", "0")
        self.wait_drawn(view)

    def check_units_and_reasons(self):
        """Degrees Fahrenheit shown and typed, the API asked in C; the reason
        given for a critical cooling a steel beyond the kinetic law's carbon
        range cannot have."""
        driver = self.driver
        Select(driver.find_element(By.ID, "unit")).select_by_value("F")
        view = self.query_of(C="0.45", Ni="1") + "&unit=F"
        if self.wait_drawn(view):
            self.check("the temperature fields in F",
                       (self.field("start").get_attribute("value"),
                        self.field("finish").get_attribute("value")) == ("1562", "68"),
                       str((self.field("start").get_attribute("value"),
                            self.field("finish").get_attribute("value"))))
            ms_c = self.api("ttt", view)["Ms_C"]
            self.check("Ms in F", self.text("ms") == f"{ms_c * 9 / 5 + 32:.1f} °F",
                       f"({self.text('ms')!r}, Ms {ms_c} C)")
            self.type_into("finish", "212")  # 100 C
            hot = self.query_of(C="0.45", Ni="1", finish="100") + "&unit=F"
            self.wait_drawn(hot)
            self.type_into("finish", "68")
            self.wait_drawn(view)
        Select(driver.find_element(By.ID, "unit")).select_by_value("C")
        self.wait_drawn(self.query_of(C="0.45", Ni="1"))
        self.type_into("C", "0.9")
        rich = self.query_of(C="0.9", Ni="1")
        if self.wait_drawn(rich):
            self.check("the reason for no critical cooling at 0.9 wt% C",
                       "beyond the kinetic law's carbon range" in self.text("critical"),
                       repr(self.text("critical")))
        self.type_into("C", "0.45")
        self.wait_drawn(self.query_of(C="0.45", Ni="1"))

    def check_phases(self):
        """The bainite alone: both diagrams drawn as the API draws them with
        phases=bainite, without the products' regions and rows; the link holds
        the choice; every product again draws the regions."""
        driver = self.driver
        every = self.query_of(C="0.45", Ni="1")
        alone = every + "&phases=bainite"
        choice = driver.find_element(By.ID, "phases")
        self.check("the products' choice has its label",
                   driver.find_element(By.CSS_SELECTOR, "label[for='phases']").text
                   == "Products of the diagrams"
                   and Select(choice).first_selected_option.get_attribute("value") == "all")
        Select(choice).select_by_value("bainite")
        if not self.wait_drawn(alone):
            return
        self.check("the address holds the bainite alone", driver.current_url.endswith("?" + alone),
                   driver.current_url)
        for name in ("ttt", "cct"):
            answer = self.api(name, alone)
            paths = len(driver.find_elements(By.CSS_SELECTOR, f"#{name} .plot svg path"))
            self.check(f"the {name} diagram of the bainite alone is the API's",
                       svg_title(driver.find_element(By.CSS_SELECTOR, f"#{name} .plot svg title")
                                 .get_attribute("textContent")) == svg_title(answer["svg"])
                       and paths == answer["svg"].count("<path")
                       and driver.find_element(By.CSS_SELECTOR, f"#{name} .plot")
                       .get_attribute("aria-label") == answer["summary"],
                       f"({paths} paths drawn, {answer['svg'].count('<path')} in the API's)")
            if name == "ttt":
                self.check("Ms of the bainite alone", self.text("ms") == f"{answer['Ms_C']:.1f} °C",
                           repr(self.text("ms")))
            else:
                self.check("no products' regions with the bainite alone",
                           "-region" not in answer["svg"] and answer["Ae3_C"] is None
                           and not driver.find_elements(By.CSS_SELECTOR,
                                                        "#cct .plot svg path[class$='-region']"))
        rows = {i: self.text(i) for i in ("critical-temperatures", "product-criticals", "hardness")}
        self.check("the products' rows say they are not computed",
                   set(rows.values()) == {"not computed (bainite alone)"}, repr(rows))
        self.check_downloads(alone)
        href = driver.find_element(By.ID, "view-link").get_attribute("href")
        driver.get("about:blank")
        driver.get(href)
        if self.wait_drawn(alone):
            self.check("the link gives the bainite alone",
                       Select(driver.find_element(By.ID, "phases")).first_selected_option
                       .get_attribute("value") == "bainite", href)
        Select(driver.find_element(By.ID, "phases")).select_by_value("all")
        if self.wait_drawn(every):
            self.check("every product again: the address without phases",
                       driver.current_url.endswith("?" + every), driver.current_url)
            self.check_drawn_against_api(every)

    def wait_view(self, view_id, query, state="drawn"):
        """The end-quench curve or band (`view_id`) shown for `query`."""
        try:
            WebDriverWait(self.driver, WAIT_S, poll_frequency=0.05).until(
                lambda _: self.drawn(view_id) == (state, query)
                and self.text("jominy-status") != "Computing…")
            return True
        except TimeoutException:
            self.check(f"{view_id} {state} for {query}", False,
                       f"(shown: {self.drawn(view_id)}, status {self.text('jominy-status')!r})")
            return False

    def shown_table(self, table_id):
        """The headings and the rows of a table of the page, as shown."""
        table = self.driver.find_element(By.ID, table_id)
        headings = [th.text for th in table.find_elements(By.CSS_SELECTOR, "thead th")]
        rows = [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                for tr in table.find_elements(By.CSS_SELECTOR, "tbody tr")]
        return headings, rows

    def type_range(self, symbol, low, high):
        for end, text in (("min", low), ("max", high)):
            box = self.driver.find_element(By.ID, f"range-{symbol}-{end}")
            box.send_keys(Keys.CONTROL, "a")
            box.send_keys(Keys.BACKSPACE)
            if text:
                box.send_keys(text)

    def check_end_quench(self):
        """The end-quench tab: the curve of the page's steel drawn, its numbers
        those of `ferrokin jominy` as the page formats them; a composition
        range gives the band, those of `ferrokin jominy --range`; a range
        that cannot be, and a sample beyond the limit, are refused with a
        message, never with "Up to date."."""
        driver = self.driver
        steel = ["--C", "0.45", "--Mn", "2", "--Ni", "1", "--grain-size", "50"]
        # By the keyboard, as a tab list is used: the arrow to the next tab.
        driver.find_element(By.ID, "tab-diagrams").send_keys(Keys.ARROW_RIGHT)
        tab = driver.find_element(By.ID, "tab-jominy")
        self.check("the arrow key selects the end-quench tab and hides the diagrams",
                   tab.get_attribute("aria-selected") == "true"
                   and driver.switch_to.active_element == tab
                   and not driver.find_element(By.ID, "ttt").is_displayed()
                   and driver.find_element(By.ID, "jominy").is_displayed())
        curve = "C=0.45&Mn=2&Ni=1&grain_size=50"
        if not self.wait_view("jominy", curve):
            return
        cli = command_output(self.ferrokin, ["jominy", *steel], ".svg")
        self.check("the curve's picture is the command's",
                   svg_title(driver.find_element(By.CSS_SELECTOR, "#jominy .plot svg title")
                             .get_attribute("textContent")) == svg_title(cli["svg"]))
        headings, rows = self.shown_table("jominy-table")
        self.check("a unit on every column of the curve",
                   len(headings) == 11 and all("(" in h and h.endswith(")") for h in headings),
                   repr(headings))
        expected = [[js_number(float(r["distance_mm"])),
                     js_number(three_figures(float(r["distance_sixteenths"]))),
                     one_decimal(r["HRC"]), one_decimal(r["HV"]),
                     *[one_decimal(r[p], 100) for p in
                       ("ferrite", "pearlite", "bainite", "martensite", "retained_austenite")],
                     js_number(three_figures(float(r["t8_5_s"]))),
                     js_number(three_figures(float(r["rate_700_C_per_s"])))]
                    for r in cli["rows"]]
        self.check("the curve's numbers are the command's", rows == expected,
                   f"(shown {rows[:2]}, the command {expected[:2]})")
        labels = [t.get_attribute("textContent")
                  for t in driver.find_elements(By.CSS_SELECTOR, "#jominy .hv svg .axis-label")]
        self.check("the page's HV plot: a point per distance, units on both axes",
                   len(driver.find_elements(By.CSS_SELECTOR, "#jominy .hv svg circle")) == len(rows)
                   and labels == ["Distance from the quenched end (mm)", "Hardness (HV)"], repr(labels))
        self.check("the statuses of the curve shown",
                   self.text("jominy-status") == "Up to date." and self.text("status") == "Up to date.",
                   f"({self.text('jominy-status')!r}, {self.text('status')!r})")
        self.check("no band without a range",
                   not driver.find_element(By.ID, "jominy-band").is_displayed())

        # A range: the band, as the command draws it.
        samples = driver.find_element(By.ID, "jominy-samples")
        samples.send_keys("3")
        self.type_range("C", "0.4", "0,5")
        self.type_range("Mn", "1.8", "2.2")
        band = "C_min=0.4&C_max=0.5&Mn_min=1.8&Mn_max=2.2&Ni=1&grain_size=50&samples=3"
        if self.wait_view("jominy-band", band):
            cli = command_output(self.ferrokin, [
                "jominy", "--range", "--C", "0.4,0.5", "--Mn", "1.8,2.2", "--Ni", "1",
                "--grain-size", "50", "--samples", "3"], ".svg")
            headings, rows = self.shown_table("jominy-band-table")
            self.check("a unit on every column of the band",
                       all("(" in h and h.endswith(")") for h in headings), repr(headings))
            by_curve = {}
            for r in cli["rows"]:
                by_curve.setdefault(r["distance_mm"], {})[r["curve"]] = r
            expected = [[js_number(float(d)), *[one_decimal(c[curve][column]) for column in ("HRC", "HV")
                                                for curve in ("band_lowest", "band_highest")],
                         one_decimal(c["lean"]["HRC"]), one_decimal(c["rich"]["HRC"])]
                        for d, c in by_curve.items()]
            self.check("the band's numbers are the command's", rows == expected,
                       f"(shown {rows[:2]}, the command {expected[:2]})")
            self.check("the band's picture is the command's",
                       svg_title(driver.find_element(By.CSS_SELECTOR, "#jominy-band .plot svg title")
                                 .get_attribute("textContent")) == svg_title(cli["svg"]))
            self.check("the status of the band shown", self.text("jominy-status") == "Up to date.",
                       repr(self.text("jominy-status")))

            # The link gives the same tab, range and band, in a page of its own.
            href = driver.find_element(By.ID, "view-link").get_attribute("href")
            self.check("the link holds the tab and the range",
                       href.endswith("&tab=jominy&C_min=0.4&C_max=0%2C5&Mn_min=1.8&Mn_max=2.2"
                                     "&samples=3"), href)
            driver.get("about:blank")
            driver.get(href)
            if self.wait_view("jominy-band", band):
                self.check("the link shows the end-quench tab and its range",
                           driver.find_element(By.ID, "jominy").is_displayed()
                           and driver.find_element(By.ID, "range-C-max").get_attribute("value") == "0,5"
                           and self.shown_table("jominy-band-table")[1] == rows,
                           driver.current_url)
            samples = driver.find_element(By.ID, "jominy-samples")

        # A range upside down: refused by name, no download, no "Up to date.".
        self.type_range("C", "0.6", "0.5")
        upside_down = band.replace("C_min=0.4", "C_min=0.6")
        if self.wait_view("jominy-band", upside_down, "refused"):
            message = driver.find_element(By.CSS_SELECTOR, "#jominy-band .diagram-error").text
            self.check("a minimum above the maximum is refused by name",
                       message == "C minimum 0.6 wt% lies above C maximum 0.5 wt%", repr(message))
            self.check("the statuses of a refused range",
                       self.text("jominy-status").startswith("Not drawn: the values are refused")
                       and self.text("status").startswith("Not drawn"),
                       f"({self.text('jominy-status')!r}, {self.text('status')!r})")
            link = driver.find_element(By.CSS_SELECTOR, "#jominy-band .downloads a")
            self.check("no download of a refused band", link.get_attribute("aria-disabled") == "true")
        # Text that is no number: named on the page, nothing asked.
        self.type_range("C", "0,4.5", "0.5")
        try:
            WebDriverWait(driver, WAIT_S, poll_frequency=0.05).until(
                lambda _: self.text("jominy-status").startswith("Not computed"))
        except TimeoutException:
            pass
        self.check("a range that is no number is named",
                   self.text("jominy-error") == "C (carbon) minimum: '0,4.5' is one decimal "
                   "separator, a point or a comma, and no thousands separator"
                   and self.text("jominy-status") == "Not computed: a range cannot be read (see the message).",
                   f"({self.text('jominy-error')!r}, {self.text('jominy-status')!r})")
        # More samples than the server computes: the limit named.
        self.type_range("C", "0.4", "0.5")
        samples.send_keys(Keys.CONTROL, "a")
        samples.send_keys("65")
        many = band.replace("samples=3", "samples=65")
        if self.wait_view("jominy-band", many, "refused"):
            message = driver.find_element(By.CSS_SELECTOR, "#jominy-band .diagram-error").text
            self.check("more samples than the limit are refused naming it",
                       message.startswith("samples: 65, more than the 64 a band of the server may have"),
                       repr(message))
        # No range, no band; the page is up to date again.
        samples.send_keys(Keys.CONTROL, "a")
        samples.send_keys(Keys.BACKSPACE)
        self.type_range("C", "", "")
        self.type_range("Mn", "", "")
        try:
            WebDriverWait(driver, WAIT_S, poll_frequency=0.05).until(
                lambda _: self.text("jominy-status") == "Up to date.")
        except TimeoutException:
            pass
        self.check("no range: the band hidden and the tab up to date",
                   not driver.find_element(By.ID, "jominy-band").is_displayed()
                   and self.text("jominy-status") == "Up to date."
                   and self.text("status") == "Up to date.",
                   f"({self.text('jominy-status')!r}, {self.text('status')!r})")
        driver.find_element(By.ID, "tab-diagrams").click()
        self.check("the diagrams' tab shows them again", driver.find_element(By.ID, "ttt").is_displayed())

    def check_names_whole(self):
        """Every field's name shows whole (none cut to "Mn manga..."), at the
        window's width."""
        cut = self.driver.execute_script("""
            return [...document.querySelectorAll('.field label')]
              .filter((label) => label.scrollWidth > label.clientWidth + 1
                || label.getBoundingClientRect().right
                   > label.closest('.field').getBoundingClientRect().right + 1)
              .map((label) => label.textContent);""")
        self.check("every field's name shows whole", cut == [], repr(cut))

    def check_downloads(self, query):
        for name in ("ttt", "cct"):
            for link in self.driver.find_elements(By.CSS_SELECTOR, f"#{name} .downloads a"):
                href = link.get_attribute("href")
                fmt = link.get_attribute("data-format")
                asked = panel_query(name, query)
                expected = f"{self.base}/api/{name}?{asked}&format={fmt}"
                self.check(f"the {name} {fmt} download", href == expected, f"({href})")
                with DIRECT.open(href, timeout=WAIT_S) as answer:
                    kind = answer.headers["Content-Type"]
                self.check(f"the {name} {fmt} download's type",
                           kind.startswith("text/csv" if fmt == "csv" else "image/svg+xml"), kind)


def command_output(ferrokin, args, svg_suffix):
    """The CSV rows (as dicts) and the SVG that `ferrokin ARGS` writes."""
    folder = tempfile.mkdtemp(prefix="ferrokin-browser-cli-")
    try:
        csv_path = os.path.join(folder, "out.csv")
        svg_path = os.path.join(folder, "out" + svg_suffix)
        subprocess.run([ferrokin, *args, "--csv", csv_path, "--svg", svg_path], check=True,
                       capture_output=True, timeout=WAIT_S)
        with open(csv_path, newline="", encoding="utf-8") as table:
            rows = list(csv.DictReader(table))
        with open(svg_path, encoding="utf-8") as picture:
            return {"rows": rows, "svg": picture.read()}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def svg_title(text):
    """The text of an SVG's title element (the text itself if there is none)."""
    if "<title>" in text:
        return html.unescape(text[text.index("<title>") + 7:text.index("</title>")])
    return text


def js_number(x):
    """A number as JavaScript's String() writes it, for the numbers the page
    shows (no exponents): the shortest text that reads back, without ".0"."""
    text = repr(x)
    return text[:-2] if text.endswith(".0") else text


def three_figures(x):
    """Number(x.toPrecision(3)) of the page."""
    return float(f"{x:.3g}")


def one_decimal(text, scale=1):
    """A CSV cell as the page's fixed1 shows it (scale 100: a percentage);
    an empty cell as the page's dash."""
    if text == "":
        return "–"
    shown = f"{float(text) * scale if scale != 1 else float(text):.1f}"
    return "0.0" if shown == "-0.0" else shown


def panel_query(name, query):
    """The part of the page's query that diagram `name` is asked with (the
    unit shown is the page's own)."""
    parts = [p for p in query.split("&") if not p.startswith("unit=")]
    if name == "cct":
        return "&".join(parts)
    return "&".join(p for p in parts if not p.startswith(("start=", "finish=")))


def js_number(x):
    """A number as JavaScript writes it (shortest, no ".0")."""
    return str(int(x)) if x == int(x) and abs(x) < 1e21 else repr(x)


def page_seconds(x):
    """The page's seconds: three significant digits, as Number(x.toPrecision(3))."""
    return f"{js_number(float(f'{x:.3g}'))} s"


def products_texts(answer):
    """What the page's table says of a CCT answer's products: Ae3 and Ae1, the
    critical coolings and each cooling's hardness, in degrees Celsius."""
    if answer.get("Ae3_C") is None:
        return {}
    names = {"ferrite_1": "below 1 % ferrite", "martensite_50": "50 % martensite",
             "martensite_90": "90 % martensite"}
    criticals = []
    for c in answer["product_criticals"]:
        name = names[c["criterion"]]
        if c["kind"] == "shorter_than_listed":
            criticals.append(f"{name}: below {page_seconds(c['cooling_time_s'])}")
        elif c["kind"] == "longer_than_listed":
            criticals.append(f"{name}: {page_seconds(c['cooling_time_s'])} and beyond")
        else:
            rate = f"{c['cooling_rate_K_per_s']:#.3g}".rstrip(".")
            t85 = "" if c["t8_5_s"] is None else f", t8/5 {page_seconds(c['t8_5_s'])}"
            criticals.append(f"{name}: up to {page_seconds(c['cooling_time_s'])} ({rate} K/s{t85})")
    columns = answer["table"]["columns"]
    time, hv, hrc = (columns.index(n) for n in ("cooling_time_s", "HV", "HRC"))
    hardness = []
    for row in answer["table"]["rows"]:
        value = "no hardness" if row[hv] is None else f"{math.floor(row[hv] + 0.5)} HV"
        rockwell = "" if row[hrc] is None else f" ({row[hrc]:.1f} HRC)"
        hardness.append(f"{page_seconds(row[time])}: {value}{rockwell}")
    return {
        "critical-temperatures": f"{answer['Ae3_C']:.1f} °C, {answer['Ae1_C']:.1f} °C",
        "product-criticals": "; ".join(criticals) or "–",
        "hardness": ", ".join(hardness),
    }


def cct_title(answer):
    """The title the picture of a CCT answer holds."""
    svg = answer.get("svg")
    return svg[svg.index("<title>") + 7:svg.index("</title>")] if svg else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ferrokin", required=True, help="the program ferrokin")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGALRM, on_signal)
    signal.alarm(WHOLE_RUN_S)
    started = time.monotonic()
    profile = tempfile.mkdtemp(prefix="ferrokin-browser-")
    server = driver = None
    test = None
    problems = []
    try:
        server, port = start_server(args.ferrokin)
        driver = start_browser(profile)
        test = PageTest(driver, port, args.ferrokin)
        test.run(args.out)
    except Exception as error:  # noqa: BLE001 - any failure is reported, then cleaned up
        problems.append(f"{type(error).__name__}: {error}")
    finally:
        signal.alarm(0)
        if driver is not None:
            driver.quit()
        if server is not None:
            problem = stop_server(server)
            if problem:
                problems.append(problem)
        shutil.rmtree(profile, ignore_errors=True)
    for problem in problems:
        print(f"FAILED: {problem}")
    passed = test.passed if test else 0
    failed = (test.failed if test else 0) + len(problems)
    print(f"browser test in {time.monotonic() - started:.1f} s")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
