"""The page's "Whole payroll" in headless Chromium: every fixture file of the batch command's
tests, chosen through the file input and computed in each form (one dropped too), downloads
exactly what nvcalc-batch writes for it (a workbook: the same parts, but for its creation time)
and says what the command says; a 100,000-row file shows its progress, stops at Cancel and completes on
a second run; bad rows are listed with their lines.

Run with Debian's python3: payroll_test.py SITE_DIR NVCALC_BATCH FIXTURES_DIR
"""
import base64
import hashlib
import io
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

from browser import By, Page, chromium, serve
from selenium.webdriver.support.ui import WebDriverWait

SITE = None
BATCH = None
FIXTURES = None

FORMS = {"machine": ("0", []), "exact": ("1", ["--exact"]), "calculator": ("2", ["--locale"])}


def run_batch(folder, name, arguments, language_locale=None, output=None):
    """nvcalc-batch over a file in `folder`, named as the page names it (its base name)."""
    environment = dict(os.environ, LC_ALL=language_locale or "C.UTF-8")
    command = [BATCH, *arguments, name] + (["-o", output] if output else [])
    ran = subprocess.run(command, cwd=folder, capture_output=True, env=environment)
    return ran.returncode, ran.stdout, ran.stderr.decode("utf-8", "replace")


def workbook_parts(data):
    """A workbook's parts, but for the time it was made, which differs between any two runs."""
    parts = {}
    with zipfile.ZipFile(io.BytesIO(data)) as workbook:
        for name in workbook.namelist():
            if name != "docProps/core.xml":
                parts[name] = workbook.read(name)
    return parts


PAGE_WORDS = {"See --locale.": 'Choose "As the calculator shows them" under "Figures in the file".',
              "See --delimiter.": 'Choose it under "Separator".'}


def page_words(message):
    """The command's message as the page says it: its options named as the page's controls."""
    for command, page in PAGE_WORDS.items():
        message = message.replace(command, page)
    return message


class PayrollPage(Page):
    """The page, with helpers for its "Whole payroll" section."""

    def state(self):
        return self.driver.find_element(By.ID, "payroll").get_attribute("data-state")

    def choose(self, path):
        self.driver.find_element(By.ID, "payrollFile").send_keys(path)

    def drop(self, name, data):
        """Drops a file of that name and content on the drop zone, as a file manager would."""
        self.driver.execute_script(
            "const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));"
            "const transfer = new DataTransfer();"
            "transfer.items.add(new File([bytes], arguments[0]));"
            "const zone = document.getElementById('dropZone');"
            "zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true,"
            "                                               cancelable: true }));"
            "zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,"
            "                                           cancelable: true }));",
            name, base64.b64encode(data).decode("ascii"))

    def compute(self, form="0", seconds=60):
        self.driver.find_element(By.CSS_SELECTOR, f"input[name=figureForm][value='{form}']").click()
        self.driver.find_element(By.ID, "compute").click()
        WebDriverWait(self.driver, seconds).until(
            lambda d: self.state() in ("done", "failed", "cancelled"))
        return self.state()

    def text(self, element):
        return self.driver.find_element(By.ID, element).text

    def download(self):
        """The download's name and bytes."""
        link = self.driver.find_element(By.ID, "download")
        data = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(arguments[0]).then((r) => r.arrayBuffer()).then((b) => {"
            "  let s = ''; const u = new Uint8Array(b);"
            "  for (let i = 0; i < u.length; i += 0x8000)"
            "    s += String.fromCharCode.apply(null, u.subarray(i, i + 0x8000));"
            "  done(btoa(s)); });", link.get_attribute("href"))
        return link.get_attribute("download"), base64.b64decode(data)

    def listed_errors(self):
        return [item.text for item in self.driver.find_elements(By.CSS_SELECTOR, "#errorList li")]


class Payroll(unittest.TestCase):
    language = "en-US"
    calculator_locale = "en_US.UTF-8"

    @classmethod
    def setUpClass(cls):
        cls.server, cls.address = serve(SITE)
        cls.driver = chromium(cls.language)
        cls.driver.set_script_timeout(60)
        cls.page = PayrollPage(cls.driver, cls.address)
        cls.scratch = tempfile.mkdtemp(prefix="nvcalc-payroll-")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()

    def check_like_the_command(self, folder, name, form, workbook=False):
        """Computes the file on the page in `form` and compares with the command."""
        value, arguments = FORMS[form]
        self.page.choose(os.path.join(folder, name))
        state = self.page.compute(value)
        output = os.path.join(self.scratch, "figures.xlsx") if workbook else None
        if output and os.path.exists(output):
            os.remove(output)
        status, out, err = run_batch(folder, name, arguments,
                                     self.calculator_locale if form == "calculator" else None,
                                     output)
        if status == 2:
            self.assertEqual(state, "failed", err)
            self.assertEqual("nvcalc-batch: " + self.page.text("payrollError"), err.strip())
            return
        self.assertEqual(state, "done", self.page.text("payrollError"))
        download, data = self.page.download()
        stem = os.path.splitext(name)[0]
        self.assertEqual(download, stem + ("-figures.xlsx" if workbook else "-figures.csv"))
        if workbook:
            with open(output, "rb") as written:
                self.assertEqual(workbook_parts(data), workbook_parts(written.read()))
        else:
            self.assertEqual(data, out)
        # every failed row listed with its line and the command's reason, pointing at the
        # page's controls where the command points at its options
        expected = [f"Line {line.split(':', 2)[1]}: {page_words(line.split(':', 2)[2].strip())}"
                    for line in err.splitlines() if line.startswith(name + ":")
                    and line.split(":", 2)[1].isdigit()]
        self.assertEqual(self.page.listed_errors(), expected)

    def test_fixtures_download_what_the_command_writes(self):
        names = sorted(os.listdir(FIXTURES))
        self.assertGreaterEqual(len(names), 18)
        for name in names:
            for form in ("machine", "exact"):
                with self.subTest(name=name, form=form):
                    self.check_like_the_command(FIXTURES, name, form)

    def test_workbooks_download_what_the_command_writes(self):
        import openpyxl
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["Id", "Name", "Monthly Salary", "Eid", "CNIC"])
        sheet.append([7, "Amina", 150000, 100000, "0123456789012"])
        sheet.append([8, "Bilal", "abc", None, "42"])
        sheet.append([9, "Chand", 200000.25, 0.1, None])
        path = os.path.join(self.scratch, "march.xlsx")
        book.save(path)
        for form in ("machine", "exact"):
            with self.subTest(form=form):
                self.check_like_the_command(self.scratch, "march.xlsx", form, workbook=True)

    def test_each_tax_year_downloads_what_the_command_writes_with_it(self):
        with open(os.path.join(self.scratch, "years.csv"), "w") as years:
            years.write("Id,MonthlySalary,Tax year\n1,1000000,2025-26\n2,1000000,\n"
                        "3,1000000,2031\n4,64000,TY2019\n")
        # what the year left empty means, as the command's default
        self.assertEqual(self.page.driver.execute_script(
            "return document.querySelector('#payrollTaxYear option[value=\"\"]').textContent"),
            "Each row's TaxYear only (2013-14 where the file has no such column)")
        cases = [("years.csv", self.scratch, year) for year in ("", "2025-26", "2018-19")]
        cases.append(("english-groups.csv", FIXTURES, "2024-25"))
        for name, folder, year in cases:
            with self.subTest(name=name, year=year):
                self.page.driver.execute_script(
                    "document.getElementById('payrollTaxYear').value = arguments[0];", year)
                self.page.choose(os.path.join(folder, name))
                self.assertEqual(self.page.compute(), "done", self.page.text("payrollError"))
                _, out, _ = run_batch(folder, name, ["--tax-year", year] if year else [])
                self.assertEqual(self.page.download()[1], out)
                if name == "english-groups.csv":
                    self.assertIn(b",TaxYear", out.splitlines()[0])
        self.page.driver.execute_script("document.getElementById('payrollTaxYear').value = '';")

    def test_two_years_compared_download_what_the_command_writes_with_the_totals(self):
        with open(os.path.join(self.scratch, "budget.csv"), "w") as budget:
            budget.write("Id,Name,MonthlySalary\n7,Amina,300000\n8,Bilal,1000000\n9,x,y\n")
        driver = self.page.driver
        driver.execute_script("document.getElementById('payrollTaxYear').value = '2026-27';"
                              "document.getElementById('payrollCompare').value = '2025-26';")
        try:
            self.page.choose(os.path.join(self.scratch, "budget.csv"))
            self.assertEqual(self.page.compute(), "done", self.page.text("payrollError"))
            _, out, err = run_batch(self.scratch, "budget.csv",
                                    ["--tax-year", "2026-27", "--compare-tax-year", "2025-26"])
            self.assertEqual(self.page.download()[1], out)
            self.assertIn(b",AnnualTax 2025-26,", out.splitlines()[0])
            # the command's summary, in the page's characters
            summary = self.page.text("summary")
            self.assertIn("2026-27 against 2025-26, 2 rows computed: annual tax ", summary)
            self.assertIn("annual tax 359000000 against 415129000 a change (2026-27 minus "
                          "2025-26) of -56129000: 56129000 less in 2026-27",
                          summary.replace(",", "").replace(".", ""))
            self.assertIn("against 4151290.00, a change (2026-27 minus 2025-26) of -561290.00", err)
            self.assertIn("Tax year: 2026-27.", summary)
        finally:
            driver.execute_script("document.getElementById('payrollTaxYear').value = '';"
                                  "document.getElementById('payrollCompare').value = '';")

    def test_dropped_file_is_computed_as_a_chosen_one(self):
        name = "headers-as-people-write-them.csv"
        with open(os.path.join(FIXTURES, name), "rb") as fixture:
            self.page.drop(name, fixture.read())
        self.assertEqual(self.page.compute(), "done", self.page.text("payrollError"))
        _, out, _ = run_batch(FIXTURES, name, [])
        self.assertEqual(self.page.download(), ("headers-as-people-write-them-figures.csv", out))

    def test_bad_rows_are_listed_with_their_lines(self):
        path = os.path.join(self.scratch, "bad-rows.csv")
        with open(path, "w") as out:
            out.write("Id,MonthlySalary\n1,150000\n2,abc\n3,1e\n4,\"5\" x\n5,200000\n")
        self.page.choose(path)
        self.assertEqual(self.page.compute(), "done")
        self.assertEqual(self.page.listed_errors(), [
            "Line 3: MonthlySalary: \"abc\" is not an amount: it holds other characters than "
            "an amount's",
            "Line 4: MonthlySalary: \"1e\" is not an amount: the exponent has no digits",
            "Line 5: text after a closing quote on line 5: the row keeps the cells before it"])
        summary = self.page.text("summary")
        self.assertIn("2 rows computed, 3 with an error.", summary)
        # the annual tax of the two rows, as the command writes them, added up
        _, out, _ = run_batch(self.scratch, "bad-rows.csv", [])
        cents = sum(int(row.split(",")[3].replace(".", ""))
                    for row in out.decode().splitlines()[1:] if row.split(",")[3])
        self.assertIn(f"Annual tax in total: {cents // 100:,}.{cents % 100:02}", summary)

    def test_the_options_are_the_commands(self):
        page = self.page
        page.choose(os.path.join(FIXTURES, "german-semicolons.csv"))
        for separator, explain, arguments in [(";", True, ["--delimiter", ";", "--explain"]),
                                              (",", False, ["--delimiter", ","])]:
            with self.subTest(separator=separator, explain=explain):
                page.driver.execute_script(
                    "document.getElementById('separator').value = arguments[0];"
                    "document.getElementById('explainColumn').checked = arguments[1];",
                    separator, explain)
                state = page.compute()
                status, out, err = run_batch(FIXTURES, "german-semicolons.csv", arguments)
                if status == 2:
                    self.assertEqual(state, "failed")
                    self.assertEqual("nvcalc-batch: " + page.text("payrollError"), err.strip())
                else:
                    self.assertEqual(page.download()[1], out)
        page.driver.execute_script("document.getElementById('separator').value = '';"
                                   "document.getElementById('explainColumn').checked = false;")

    def test_columns_that_look_like_an_input_are_refused_until_kept(self):
        path = os.path.join(self.scratch, "clerk.csv")
        with open(path, "w") as out:
            out.write("Name,Monthly Salary (PKR),Eid\nAmina,150000,100000\n")
        page = self.page
        page.choose(path)
        self.assertEqual(page.compute(), "failed")
        status, _, err = run_batch(self.scratch, "clerk.csv", [])
        self.assertEqual(status, 2)
        # the command's refusal, in the page's words for the way on
        self.assertEqual(page.text("payrollError"),
                         err.strip().removeprefix("nvcalc-batch: ").replace(
                             '--keep-column "Monthly Salary (PKR)"',
                             'name it under "Ordinary columns"'))
        page.driver.execute_script(
            "document.getElementById('keepColumns').value = ' Monthly Salary (PKR) ; Other Pay';")
        try:
            self.assertEqual(page.compute(), "done", page.text("payrollError"))
            _, out, _ = run_batch(self.scratch, "clerk.csv",
                                  ["--keep-column", "Monthly Salary (PKR)"])
            self.assertEqual(page.download()[1], out)
        finally:
            page.driver.execute_script("document.getElementById('keepColumns').value = '';")

    def test_the_first_hundred_failures_are_listed_and_the_rest_counted(self):
        path = os.path.join(self.scratch, "many-bad-rows.csv")
        with open(path, "w") as out:
            out.write("Id,MonthlySalary\n" + "".join(f"{i},x{i}\n" for i in range(130)))
        self.page.choose(path)
        self.assertEqual(self.page.compute(), "done")
        listed = self.page.listed_errors()
        self.assertEqual(len(listed), 101)
        self.assertTrue(listed[99].startswith('Line 101: MonthlySalary: "x99"'), listed[99])
        self.assertEqual(listed[100], "and 30 more, each in its row's Error column")

    # First of the tests (they run by name): after a run has written to the browser's storage,
    # Chromium no longer holds it to a quota set later.
    def test_a_full_storage_is_a_failed_write_and_nothing_to_download(self):
        path = os.path.join(self.scratch, "full.csv")
        with open(path, "w") as out:
            out.write("Id,MonthlySalary\n" + "".join(f"{i},150000\n" for i in range(20_000)))
        origin = self.address.rstrip("/")
        self.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                    {"origin": origin, "quotaSize": 64 * 1024})
        try:
            self.page.choose(path)
            self.assertEqual(self.page.compute(), "failed")
            self.assertEqual(self.page.text("payrollError"),
                             "writing full-figures.csv failed: No space left on device")
            self.assertFalse(self.driver.find_element(By.ID, "payrollResult").is_displayed())
        finally:
            self.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin", {"origin": origin})

    def test_a_large_file_shows_progress_stops_and_runs_again(self):
        # 100,000 rows with a long note each, so that a run lasts some seconds
        path = os.path.join(self.scratch, "large.csv")
        note = "x" * 300
        with open(path, "w") as out:
            out.write("Id,Name,MonthlySalary,Eid,Performance,Note\n")
            for i in range(100_000):
                out.write(f"{i},Employee {i},{20000 + i * 7 % 400000},{i % 50000},{i % 977}.25,"
                          f"{note}\n")
        page = self.page
        page.choose(path)
        # The page itself watches the bar and presses Cancel once it has moved: a test driver
        # polling from outside could miss a run of a few seconds.
        page.driver.execute_script("""
            const bar = document.getElementById("payrollProgress");
            window.seenProgress = [];
            window.watcher = new MutationObserver(() => {
              const value = Number(bar.value);
              if (value > 0 && !seenProgress.includes(value)) seenProgress.push(value);
              if (seenProgress.length === 2) document.getElementById("cancel").click();
            });
            watcher.observe(bar, { attributes: true, attributeFilter: ["value"] });""")
        self.addCleanup(page.driver.execute_script, "watcher.disconnect()")
        page.driver.find_element(By.ID, "compute").click()
        WebDriverWait(page.driver, 120).until(lambda d: page.state() != "running")
        page.driver.execute_script("watcher.disconnect()")
        self.assertEqual(page.state(), "cancelled")
        seen = page.driver.execute_script("return seenProgress")
        self.assertEqual(len(seen), 2)
        self.assertLess(seen[0], seen[1])
        self.assertIn("Stopped", page.text("progressText"))
        self.assertFalse(page.driver.find_element(By.ID, "payrollResult").is_displayed())
        # the second run completes, with the command's output to the byte
        self.assertEqual(page.compute(), "done")
        _, out, _ = run_batch(self.scratch, "large.csv", [])
        digest = page.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(arguments[0]).then((r) => r.arrayBuffer())"
            "  .then((b) => crypto.subtle.digest('SHA-256', b))"
            "  .then((d) => done(Array.from(new Uint8Array(d),"
            "    (x) => x.toString(16).padStart(2, '0')).join('')));",
            page.driver.find_element(By.ID, "download").get_attribute("href"))
        self.assertEqual(digest, hashlib.sha256(out).hexdigest())


class GermanPayroll(Payroll):
    """The figures as the calculator shows them in a German browser are de_DE's."""
    language = "de-DE"
    calculator_locale = "de_DE.UTF-8"

    def test_fixtures_download_what_the_command_writes(self):
        for name in sorted(os.listdir(FIXTURES)):
            with self.subTest(name=name):
                self.check_like_the_command(FIXTURES, name, "calculator")

    test_workbooks_download_what_the_command_writes = None
    test_the_options_are_the_commands = None
    test_the_first_hundred_failures_are_listed_and_the_rest_counted = None
    test_a_full_storage_is_a_failed_write_and_nothing_to_download = None
    test_bad_rows_are_listed_with_their_lines = None
    test_a_large_file_shows_progress_stops_and_runs_again = None
    test_dropped_file_is_computed_as_a_chosen_one = None


if __name__ == "__main__":
    SITE, BATCH, FIXTURES = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
