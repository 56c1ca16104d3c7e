"""The page as a product, in headless Chromium: the working shown, the calculation copied,
results announced, a printable page, links that hold a calculation, offline use, installing,
and accessibility measured by axe-core.

Run with Debian's python3: product_test.py SITE_DIR AXE_JS (axe.min.js from npm's axe-core).
"""
import base64
import os
import re
import shutil
import sys
import tempfile
import time
import unittest
import urllib.request

from browser import By, Keys, Page, chromium, serve
from selenium.webdriver.support.ui import WebDriverWait

SITE = None
AXE = None
CAPTIONS = ["Monthly Salary", "Eid/Christmas Bonus", "Performance Bonus", "Leave Encashment",
            "Overtime", "Other", "Gratuity", "Total Taxable Income", "Annual Tax Liability",
            "Monthly Tax Liability", "Net Annual Income", "Net Monthly Salary"]


def results(page):
    return [page.text(name) for name in
            ["eTotalTaxable", "eAnnualTax", "eMonthlyTax", "eAnnualIncome", "eNetMonthlySalary"]]


def wait(driver, condition, seconds=10):
    return WebDriverWait(driver, seconds).until(lambda d: condition())


class Product(unittest.TestCase):
    language = "en-US"

    @classmethod
    def setUpClass(cls):
        cls.server, cls.address = serve(SITE)
        cls.driver = chromium(cls.language)
        origin = cls.address.rstrip("/")
        cls.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()

    def open(self, fragment=""):
        self.driver.get("about:blank")
        return Page(self.driver, self.address + fragment)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def status(self):
        return self.js("return document.getElementById('status').textContent")

    def clipboard(self):
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], e => arguments[0]('!' + e))")

    def axe(self):
        """The violations axe-core finds in the page as it stands."""
        if not self.js("return !!window.axe"):
            with open(AXE) as source:
                self.driver.execute_script(source.read())
        return self.driver.execute_async_script(
            "axe.run(document, {resultTypes: ['violations']}).then(r => arguments[0]("
            "r.violations.map(v => v.id + ' (' + v.impact + '): ' +"
            " v.nodes.map(n => n.target.join(' ')).join(', '))))")


class EnglishProduct(Product):
    def test_the_working_of_every_figure_is_on_the_page(self):
        page = self.open()
        page.fill("eGratuity", "2212000")
        page.keys(Keys.ENTER)
        annual = page.field("eAnnualTax")
        self.assertEqual(annual.get_attribute("aria-describedby"), "working-eAnnualTax")
        working = self.js("return document.getElementById('working-eAnnualTax').textContent")
        self.assertEqual(working.split("\n")[:2], [
            "Band 5: over 1,800,000 up to 2,500,000 at 17.5 %",
            "140,000 + 17.5 % × 412,000 = 212,100.00"])
        self.assertIn("Rounded to the rupee: 212,100", working)
        for name in ["eTotalTaxable", "eMonthlyTax", "eAnnualIncome", "eNetMonthlySalary"]:
            part = self.js("return document.getElementById(arguments[0]).textContent",
                           page.field(name).get_attribute("aria-describedby"))
            self.assertTrue(part, name)
        # the disclosure opens from the keyboard
        summary = self.driver.find_element(By.CSS_SELECTOR, "#working summary")
        self.js("arguments[0].focus()", summary)
        page.keys(Keys.ENTER)
        self.assertTrue(self.js("return document.getElementById('working').open"))

    def test_copy_calculation_puts_every_caption_and_figure_on_the_clipboard(self):
        page = self.open()
        page.fill("eMonthlySalary", "150000")
        self.driver.find_element(By.ID, "copyCalculation").click()
        wait(self.driver, lambda: self.status() == "Copied")
        text = self.clipboard()
        for caption in CAPTIONS:
            self.assertIn(caption + ": ", text)
        self.assertIn("Annual Tax Liability: 140,000.00", text)
        self.assertIn("Version " + self.js("return NVCALC_VERSION"), text)

    def test_results_are_announced_once_typing_pauses(self):
        page = self.open()
        announced = lambda: self.js("return document.getElementById('announcer').textContent")
        self.assertEqual(self.js("return document.getElementById('announcer')"
                                 ".getAttribute('aria-live')"), "polite")
        page.fill("eMonthlySalary", "15")
        page.keys("0000")
        self.assertEqual(announced(), "")  # not at every key
        wait(self.driver, lambda: announced() != "", 3)
        self.assertEqual(announced(),
                         "Annual Tax Liability: 140,000.00, Net Monthly Salary: 138,333.33")

    def test_a_link_holds_the_calculation(self):
        page = self.open()
        page.fill("eMonthlySalary", "150000")
        page.fill("eEid", "100000")
        page.keys(Keys.TAB)
        self.driver.find_element(By.ID, "copyLink").click()
        wait(self.driver, lambda: self.status() == "Link copied")
        link = self.clipboard()
        self.assertTrue(link.endswith("#MonthlySalary=150000&Eid=100000&Performance=0&Leave=0&"
                                      "OverTime=0&Other=0&Gratuity=0&TaxYear=2013-14"), link)
        self.driver.get("about:blank")
        page = Page(self.driver, link)
        self.assertEqual(page.text("eTotalTaxable"), "1,900,000")
        self.assertEqual(page.text("eAnnualTax"), "157,500.00")
        self.assertEqual(page.text("eEid"), "100,000")

    def year(self):
        return self.js("return [document.getElementById('taxYearChooser').value,"
                       " document.getElementById('taxYear').textContent,"
                       " document.getElementById('taxYearLine').textContent]")

    def test_the_chosen_year_keeps_the_inputs_recalculates_and_goes_with_the_link(self):
        page = self.open()
        self.assertEqual(self.year(), ["2013-14", "2013-14", "Tax year 2013-14, Finance Act 2013"])
        page.fill("eMonthlySalary", "1000000")
        chooser = self.driver.find_element(By.ID, "taxYearChooser")
        chooser.send_keys("2025-26")  # as a keyboard user picks from the list
        wait(self.driver, lambda: self.year()[0] == "2025-26")
        self.assertEqual(self.year(), ["2025-26", "2025-26", "Tax year 2025-26, Finance Act 2025"])
        self.assertEqual(page.text("eMonthlySalary"), "1,000,000")
        self.assertEqual(page.text("eAnnualTax"), "3,685,290.00")
        self.assertTrue(self.js("return document.getElementById('working-eAnnualTax')"
                                ".textContent").endswith("Tax year 2025-26, Finance Act 2025"))
        self.driver.find_element(By.ID, "copyLink").click()
        wait(self.driver, lambda: self.status() == "Link copied")
        link = self.clipboard()
        self.assertTrue(link.endswith("&TaxYear=2025-26"), link)
        # the next visit opens on the year last chosen, the payroll's year with it
        self.driver.get("about:blank")
        Page(self.driver, self.address, first_visit=False)
        self.assertEqual(self.year()[0], "2025-26")
        self.assertEqual(self.js("return document.getElementById('payrollTaxYear').value"),
                         "2025-26")
        # a link's year wins over it
        self.driver.get("about:blank")
        Page(self.driver, link.replace("TaxYear=2025-26", "TaxYear=2019-20"), first_visit=False)
        self.assertEqual(self.year()[0], "2019-20")
        self.driver.get("about:blank")
        page = Page(self.driver, link)
        self.assertEqual(self.year()[0], "2025-26")
        self.assertEqual(page.text("eAnnualTax"), "3,685,290.00")
        self.assertEqual(self.axe(), [])

    def compared(self):
        return self.js("return [...document.querySelectorAll('#compareTable tbody tr')]"
                       ".map(r => [...r.cells].map(c => c.textContent))")

    def test_another_year_beside_this_one_follows_the_inputs_and_goes_with_link_and_print(self):
        page = self.open()
        self.assertTrue(self.js("return document.getElementById('compareBox').hidden"))
        self.driver.find_element(By.ID, "taxYearChooser").send_keys("2026-27")
        wait(self.driver, lambda: self.year()[0] == "2026-27")
        self.driver.find_element(By.ID, "compareYear").send_keys("2025-26")
        wait(self.driver, lambda: not self.js("return document.getElementById('compareBox').hidden"))
        page.fill("eMonthlySalary", "1000000")
        rows = self.compared()
        self.assertEqual(rows[0], ["Annual Tax Liability", "3,174,000.00", "3,685,290.00",
                                   "\u2212511,290.00"])
        self.assertEqual(rows[3], ["Net Monthly Salary", "735,500.00", "692,892.50", "+42,607.50"])
        self.assertEqual(self.js("return document.getElementById('changeCaption').textContent"),
                         "Change (2026-27 minus 2025-26)")
        self.assertIn("with no surcharge; in 2025-26",
                      self.js("return document.getElementById('whatChanged').textContent"))
        page.keys(Keys.BACKSPACE)  # every keystroke, as the figures
        self.assertEqual(self.compared()[0][1], page.text("eAnnualTax"))
        self.assertEqual(self.axe(), [])
        self.driver.find_element(By.ID, "copyLink").click()
        wait(self.driver, lambda: self.status() == "Link copied")
        link = self.clipboard()
        self.assertTrue(link.endswith("&TaxYear=2026-27&CompareTaxYear=2025-26"), link)
        shown = self.compared()
        self.driver.get("about:blank")
        page = Page(self.driver, link)
        self.assertEqual(self.js("return document.getElementById('compareYear').value"), "2025-26")
        self.assertEqual(self.compared(), shown)
        self.js("dispatchEvent(new Event('beforeprint'))")
        printed = self.js("return [...document.querySelectorAll('#printTable tr')]"
                          ".map(r => r.textContent)")
        # the direction in words beside the other year's figure, never a bare sign
        self.assertIn("Annual Tax Liability 2025-26:" + shown[0][2] + "; " +
                      ("the same in both years" if shown[0][3] == "0.00" else
                       shown[0][3].lstrip("+\u2212") +
                       (" less" if shown[0][3].startswith("\u2212") else " more") + " in 2026-27"),
                      printed)

    def test_the_chart_draws_the_cores_figures_follows_the_inputs_and_has_a_table(self):
        page = self.open("#MonthlySalary=1000000&TaxYear=2025-26&CompareTaxYear=2024-25")
        self.assertEqual(self.js("return document.getElementById('chart').innerHTML"), "",
                         "nothing drawn while the chart is closed")
        self.driver.find_element(By.CSS_SELECTOR, "#chartPanel > summary").click()
        wait(self.driver, lambda: self.js("return !!document.querySelector('#chart svg')"))
        svg = self.js("return document.querySelector('#chart svg').outerHTML")
        self.assertIn('role="img"', svg)
        self.assertIn(">surcharge</text>", svg)
        self.assertIn("dashed: 2024-25", svg)
        self.assertIn("the salary 1,000,000 is marked", svg)
        self.driver.find_element(By.CSS_SELECTOR, "#chartData > summary").click()
        self.assertIn("1,000,000.00 (yours)", self.js(
            "return document.querySelector('#chartTable table').textContent"))
        self.assertEqual(self.axe(), [])
        page.fill("eMonthlySalary", "50000")  # follows the inputs, a frame after the figures
        wait(self.driver, lambda: "the salary 50,000 is marked" in self.js(
            "return document.querySelector('#chart svg desc').textContent"))
        # nothing fetched for it once the page was ready (the manifest's icons aside)
        self.assertEqual(self.js("return performance.getEntriesByType('resource')"
                                 ".filter(e => e.startTime > performance.getEntriesByName("
                                 "'nvcalc-ready')[0].startTime && !/icon[^/]*\\.png$/.test(e.name))"
                                 ".map(e => e.name)"), [], "no network")

    def take_home(self):
        return self.js("return ['foundSalary', 'proof', 'shortfalls']"
                       ".map(id => document.getElementById(id).textContent)")

    def test_take_home_finds_the_salary_at_every_keystroke_with_its_proof_and_link(self):
        page = self.open()
        self.driver.find_element(By.ID, "taxYearChooser").send_keys("2025-26")
        wait(self.driver, lambda: self.year()[0] == "2025-26")
        self.driver.find_element(By.ID, "takeHomeMode").click()
        self.assertEqual(page.focused(), "eTargetNetMonthlySalary")
        page.fill("eTargetNetMonthlySalary", "609916.6")
        self.assertEqual(page.text("eNetMonthlySalary"), "609,916.60", "before it is confirmed")
        page.keys("6")
        salary, proof, shortfalls = self.take_home()
        self.assertEqual(page.text("eNetMonthlySalary"), "609,916.66")
        self.assertTrue(proof.startswith(salary + " a month takes home 609,916.66; "), proof)
        self.assertIn("Above it, every salary from 833,333.34 to 865,843.", shortfalls)
        # the salary is the search's: typing there changes nothing
        self.assertEqual(page.field("eMonthlySalary").get_attribute("readonly"), "true")
        page.fill("eEid", "1000000")
        page.keys(Keys.TAB)
        self.assertNotEqual(self.take_home()[0], salary, "the extras apply")
        self.assertEqual(page.text("eNetMonthlySalary"), "609,916.66")
        self.assertEqual(self.axe(), [])
        self.driver.find_element(By.ID, "copyLink").click()
        wait(self.driver, lambda: self.status() == "Link copied")
        link = self.clipboard()
        self.assertTrue(link.endswith("&TaxYear=2025-26&TargetNetMonthlySalary=609916.66"), link)
        shown = self.take_home()
        self.driver.get("about:blank")
        page = Page(self.driver, link)
        self.assertTrue(self.js("return document.getElementById('takeHomeMode').checked"))
        self.assertEqual(page.text("eTargetNetMonthlySalary"), "609,916.66")
        self.assertEqual(self.take_home(), shown)
        # the salary field shows the paisa of the salary found
        self.assertEqual(page.text("eMonthlySalary"), shown[0])
        # a target no salary reaches is said, and the last search's figures are not left beside it
        page.fill("eTargetNetMonthlySalary", "-")
        page.keys("5")
        self.assertIn("negative", self.take_home()[0])
        self.assertEqual(results(page), [""] * len(results(page)))
        self.assertEqual(page.text("eMonthlySalary"), "")
        # out of the mode the salary found stays, and takes typing again
        page.fill("eTargetNetMonthlySalary", "200000")
        self.driver.find_element(By.ID, "takeHomeMode").click()
        self.assertIsNone(page.field("eMonthlySalary").get_attribute("readonly"))
        self.assertEqual(page.text("eNetMonthlySalary"), "200,000.00")

    def test_a_schedule_file_is_read_on_the_device_and_named_as_such(self):
        folder = tempfile.mkdtemp(prefix="nvcalc-schedule-")
        bill = os.path.join(folder, "bill.toml")
        proposal = ('label = "Finance Bill 2027"\nact = "A proposal"\n'
                    "[[row]]\nabove = 600000\nup-to = 1200000\nrate-percent = 1\nfixed = 0\n"
                    "[[row]]\nabove = 1200000\nrate-percent = 30\nfixed = 6000\n")
        with open(bill, "w") as out:
            out.write(proposal)
        page = self.open()
        page.fill("eMonthlySalary", "1000000")
        requests = self.js("return performance.getEntriesByType('resource').length")
        self.driver.find_element(By.ID, "scheduleFile").send_keys(bill)
        wait(self.driver, lambda: self.year()[0] == "file:")
        self.assertEqual(self.year()[1], "(schedule from file: Finance Bill 2027)")
        self.assertEqual(page.text("eAnnualTax"), "3,246,000.00")  # 6,000 + 30 % of 10,800,000
        self.assertEqual(self.js("return performance.getEntriesByType('resource').length"), requests,
                         "nothing fetched, nothing sent")
        self.driver.find_element(By.ID, "copyLink").click()
        self.assertIn("A link cannot carry a schedule from a file", self.status())
        self.driver.find_element(By.ID, "taxYearChooser").send_keys("2026-27")
        wait(self.driver, lambda: self.year()[0] == "2026-27")
        self.assertEqual(page.text("eAnnualTax"), "3,174,000.00")
        self.assertEqual(self.axe(), [])
        # a file with a fault computes nothing and says where
        with open(bill, "w") as out:
            out.write(proposal.replace("rate-percent = 30", "rate-percent = 350"))
        self.driver.find_element(By.ID, "scheduleFile").send_keys(bill)
        wait(self.driver, lambda: page.error_box() is not None)
        self.assertIn("bill.toml:", page.error_box()[1])
        self.assertIn("the rate 350 lies beyond 0 to 100 %", page.error_box()[1])
        page.keys(Keys.ENTER)
        self.assertEqual(page.text("eAnnualTax"), "3,174,000.00")

    def test_a_bad_link_fills_nothing_and_says_so(self):
        cases = [("#MonthlySalary=150000&Eid=abc", "Eid: \"abc\" is not an amount"),
                 ("#MonthlySalary=150000&TaxYear=2031-32",
                  "TaxYear: no schedule for tax year 2031-32; this program holds 2013-14 to 2026-27"),
                 ("#MonthlySalary=100%", "a broken % escape"),
                 ("#MonthlySalary=1e308&Eid=5", "Floating point overflow.")]
        for fragment, reason in cases:
            with self.subTest(fragment=fragment):
                page = self.open(fragment)
                for field in ("eMonthlySalary", "eEid"):
                    self.assertEqual(page.text(field), "0")
                self.assertEqual(page.text("eAnnualTax"), "0.00")
                self.assertEqual(self.year()[0], "2013-14")
                self.assertIn("could not be read: " + reason, self.status())
                self.assertEqual(self.js("return document.getElementById('NVCalcForm')"
                                         ".getAttribute('aria-busy')"), "false")

    def test_the_printed_page_is_one_a4_page_with_the_calculation(self):
        page = self.open()
        page.fill("eMonthlySalary", "150000")
        self.js("dispatchEvent(new Event('beforeprint'))")
        rows = self.js("return [...document.querySelectorAll('#printTable tr')]"
                       ".map(r => r.textContent)")
        self.assertEqual(len(rows), 13)
        self.assertEqual(rows[8], "Annual Tax Liability:140,000.00")
        self.assertEqual(rows[12], "Tax year 2013-14, Finance Act 2013")  # whose figures they are
        self.assertIn(self.js("return NVCALC_VERSION"),
                      self.js("return document.getElementById('printFootnote').textContent"))
        pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {
            "paperWidth": 8.27, "paperHeight": 11.69, "preferCSSPageSize": True})["data"])
        self.assertEqual(len(re.findall(rb"/Type\s*/Page\b", pdf)), 1)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            hidden = self.js("return ['inputs', 'copyCalculation', 'dxStatusBar1'].map("
                             "id => getComputedStyle(document.getElementById(id)).display === 'none'"
                             " || getComputedStyle(document.getElementById(id).closest('.main-panel,"
                             " .actions, footer')).display === 'none')")
            self.assertEqual(hidden, [True, True, True])
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def test_no_accessibility_violations_at_rest_with_the_error_box_and_the_working(self):
        page = self.open()
        self.assertEqual(self.axe(), [], "at rest")
        page.fill("eMonthlySalary", "-")
        page.keys(Keys.ENTER)
        wait(self.driver, lambda: page.error_box() is not None)
        self.assertEqual(self.axe(), [], "error box open")
        page.keys(Keys.ENTER)
        wait(self.driver, lambda: page.error_box() is None)
        self.js("document.getElementById('working').open = true")
        self.assertEqual(self.axe(), [], "working expanded")

    def test_narrow_and_zoomed_without_horizontal_scrolling_and_focus_visible(self):
        # the take-home mode and a comparison open too, with the widest figures they show
        fragment = "#MonthlySalary=1000000&TaxYear=2026-27&CompareTaxYear=2025-26"
        for width, zoom, opened in [(320, 1, ""), (800, 2, ""), (320, 1, fragment),
                                    (800, 2, fragment + "&TargetNetMonthlySalary=7000000")]:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": 700, "deviceScaleFactor": 1, "mobile": False})
            try:
                page = self.open(opened)
                self.js("document.documentElement.style.zoom = arguments[0]", zoom)
                self.js("document.getElementById('working').open = true")
                page.fill("eGratuity", "2212000")
                overflow = self.js("return document.documentElement.scrollWidth -"
                                   " document.documentElement.clientWidth")
                self.assertLessEqual(overflow, 0, (width, zoom, opened))
            finally:
                self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        page = self.open()
        self.js("document.getElementById('eNetMonthlySalary').focus()")
        page.keys(Keys.TAB)  # by keyboard, so that the focus is shown
        self.assertEqual(page.focused(), "copyCalculation")
        self.assertNotEqual(self.js("return getComputedStyle(document.activeElement).outlineStyle"),
                            "none")

    def test_the_version_is_in_the_footer(self):
        self.open()
        version = self.js("return NVCALC_VERSION")
        self.assertRegex(version, r"^\d+\.\d+\.\d+\+[0-9a-f]{10}$")
        self.assertIn("v" + version, self.driver.find_element(By.ID, "dxStatusBar1").text)


class GermanProduct(Product):
    language = "de-DE"

    def test_the_working_in_german_separators(self):
        page = self.open()
        page.fill("eGratuity", "2212000")
        page.keys(Keys.ENTER)
        working = self.js("return document.getElementById('working-eAnnualTax').textContent")
        self.assertEqual(working.split("\n")[:2], [
            "Band 5: over 1.800.000 up to 2.500.000 at 17,5 %",
            "140.000 + 17,5 % × 412.000 = 212.100,00"])


class Serving(unittest.TestCase):
    def test_web_sh_serves_webassembly_and_the_manifest_with_their_types(self):
        import socket
        import subprocess
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        script = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "serve.py")
        server = subprocess.Popen([sys.executable, script, SITE, str(port)],
                                  stdout=subprocess.PIPE)
        try:
            server.stdout.readline()  # serving
            for name, kind in [("nvcalc.wasm", "application/wasm"),
                               ("manifest.webmanifest", "application/manifest+json")]:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/{name}") as response:
                    self.assertEqual(response.headers["Content-Type"], kind)
        finally:
            server.terminate()
            server.wait()


class OfflineAndInstallable(unittest.TestCase):
    def test_installable_and_working_offline(self):
        site = tempfile.mkdtemp(prefix="nvcalc-site-")
        shutil.rmtree(site)
        shutil.copytree(SITE, site)
        server, address = serve(site)
        driver = chromium("en-US")  # a fresh profile
        try:
            with urllib.request.urlopen(address + "nvcalc.wasm") as response:
                self.assertEqual(response.headers["Content-Type"], "application/wasm")
            Page(driver, address)
            WebDriverWait(driver, 20).until(
                lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
            errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
            self.assertEqual(errors.get("installabilityErrors"), [])
            manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
            self.assertEqual(manifest.get("errors"), [])
            # offline: no server, no HTTP cache
            server.shutdown()
            server.server_close()
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            driver.refresh()
            page = Page.__new__(Page)
            page.driver = driver
            WebDriverWait(driver, 20).until(
                lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            page.fill("eMonthlySalary", "150000")
            self.assertEqual(page.text("eAnnualTax"), "140,000.00")
            self.assertEqual(page.text("eNetMonthlySalary"), "138,333.33")
            # a whole payroll too: the worker and the batch library come from the cache
            payroll = os.path.join(site, "payroll.csv")
            with open(payroll, "w") as out:
                out.write("Id,MonthlySalary\n7,150000\n")
            driver.find_element(By.ID, "payrollFile").send_keys(payroll)
            driver.find_element(By.ID, "compute").click()
            WebDriverWait(driver, 30).until(lambda d: d.find_element(
                By.ID, "payroll").get_attribute("data-state") in ("done", "failed"))
            self.assertEqual(driver.find_element(By.ID, "payrollError").text, "")
            self.assertEqual(driver.find_element(By.ID, "download").get_attribute("download"),
                             "payroll-figures.csv")
        finally:
            driver.quit()
            shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    SITE = sys.argv.pop(1)
    AXE = sys.argv.pop(1)
    unittest.main(verbosity=2)
