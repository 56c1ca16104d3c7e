"""The browser page in headless Chromium, driven with real key events through ChromeDriver.

Run with Debian's python3: page_test.py SITE_DIR (the folder scripts/web.sh builds).
"""
import os
import sys
import unittest

from browser import By, Keys, Page, WebDriverWait, chromium, serve

SITE = None
INPUTS = ["eMonthlySalary", "eEid", "ePerformance", "eLeave", "eOverTime", "eOther", "eGratuity"]
RESULTS = ["eTotalTaxable", "eAnnualTax", "eMonthlyTax", "eAnnualIncome", "eNetMonthlySalary"]


def results(page):
    return [page.text(name) for name in RESULTS]


class EnglishPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server, cls.address = serve(SITE)
        cls.driver = chromium("en-US")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.page = Page(self.driver, self.address)

    def test_opens_like_the_window(self):
        page = self.page
        self.assertEqual(self.driver.title, "NV - Income Tax Calculator by Nelvar")
        self.assertEqual(self.driver.find_element(By.ID, "cxLabel1").text,
                         "Pakistan Salary/Income Tax Calculator 2013-14")
        self.assertEqual(self.driver.find_element(By.ID, "cxLabel2").text,
                         "* Calculations are not legally bound")
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "#dxStatusBar1 > span").text,
                         "nv.example (help@nv.example) 555-0100")
        labels = [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, ".block label")]
        self.assertEqual(labels[0], "Monthly Salary:")
        self.assertEqual(labels[7], "Total Taxable Income:*")
        self.assertEqual(labels[11], "Net Monthly Salary:")
        self.assertEqual([page.text(n) for n in INPUTS + RESULTS[:1]], ["0"] * 8)
        self.assertEqual(results(page)[1:], ["0.00"] * 4)
        self.assertEqual(page.focused(), "eMonthlySalary")
        for name in RESULTS:
            self.assertEqual(page.field(name).get_attribute("readonly"), "true", name)
        # the tab order runs through all twelve fields in table order
        order = [page.focused()]
        for _ in range(11):
            page.keys(Keys.TAB)
            order.append(page.focused())
        self.assertEqual(order, INPUTS + RESULTS)

    def test_opened_as_a_file_it_says_why_it_cannot_start_and_what_to_do(self):
        self.driver.get("file://" + os.path.abspath(os.path.join(SITE, "index.html")))
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'failed'"))
        message = self.driver.find_element(By.ID, "cannotStart")
        self.assertTrue(message.is_displayed())
        self.assertIn("web.sh --serve", message.text)
        self.assertEqual(self.driver.find_element(By.ID, "NVCalcForm").get_attribute("aria-busy"),
                         "false")

    def test_typing_regroups_and_recalculates_at_every_keystroke(self):
        page = self.page
        shown = []
        for key in "1234567":
            page.keys(key)
            shown.append(page.text("eMonthlySalary"))
        self.assertEqual(shown, ["1", "12", "123", "1,234", "12,345", "123,456", "1,234,567"])
        self.assertEqual(page.text("eTotalTaxable"), "14,814,804")
        page.keys(Keys.BACKSPACE)
        self.assertEqual(page.text("eMonthlySalary"), "123,456")
        self.assertEqual(page.text("eTotalTaxable"), "1,481,472")
        page.ctrl("z")
        self.assertEqual(page.text("eMonthlySalary"), "1,234,567")

    def test_the_decimals_limit_and_refused_characters(self):
        page = self.page
        page.keys("12.3456x+")
        self.assertEqual(page.text("eMonthlySalary"), "12.34")
        page.keys(Keys.ENTER)  # confirmed by the integer format
        self.assertEqual(page.text("eMonthlySalary"), "12")
        self.assertEqual(page.text("eTotalTaxable"), "148")

    def test_the_figures_table_typed_field_by_field(self):
        page = self.page
        rows = [
            ({"eMonthlySalary": "30000"},
             ["360,000", "0.00", "0.00", "360,000.00", "30,000.00"]),
            ({"eMonthlySalary": "50000", "eEid": "50000"},
             ["650,000", "12,500.00", "1,041.67", "637,500.00", "53,125.00"]),
            ({"eMonthlySalary": "150000", "eEid": "100000", "ePerformance": "200000",
              "eLeave": "30000", "eOverTime": "20000", "eOther": "10000"},
             ["2,160,000", "203,000.00", "16,916.67", "1,957,000.00", "163,083.33"]),
            ({"eMonthlySalary": "-1000"},
             ["-12,000", "0.00", "0.00", "(12,000.00)", "(1,000.00)"]),
            ({"eGratuity": "2400003"},
             ["2,400,003", "245,000.52", "20,416.71", "2,155,002.48", "179,583.54"]),
        ]
        for typed, expected in rows:
            with self.subTest(typed=typed):
                self.page = page = Page(self.driver, self.address)
                for name in INPUTS:  # every field, in tab order, as a user goes through them
                    page.fill(name, typed.get(name, "0"))
                    page.keys(Keys.TAB)
                self.assertIsNone(page.error_box())
                self.assertEqual(results(page), expected)

    def test_an_invalid_confirmation_shows_the_error_box_then_escape_abandons(self):
        page = self.page
        page.keys("-", Keys.ENTER)
        self.assertEqual(page.error_box(),
                         ["NV-ITCalculator", "Invalid input value. Use escape key to abandon changes."])
        page.keys(Keys.ENTER)  # the box's OK button has the focus
        self.assertIsNone(page.error_box())
        self.assertEqual(page.wait_for_focus("eMonthlySalary"), "eMonthlySalary")
        self.assertEqual(page.selection("eMonthlySalary"), [0, 1])
        # leaving the field by Tab refuses it again
        page.keys(Keys.TAB)
        self.assertIsNotNone(page.error_box())
        page.driver.find_element(By.ID, "errorOk").click()
        self.assertEqual(page.wait_for_focus("eMonthlySalary"), "eMonthlySalary")
        page.keys(Keys.ESCAPE)
        self.assertEqual(page.text("eMonthlySalary"), "0")
        self.assertIsNone(page.error_box())

    def test_an_overflow_shows_the_error_box_and_keeps_the_results(self):
        page = self.page
        page.keys("1e30")
        before = results(page)
        self.assertEqual(before[0], "1.2E31")
        page.keys("8")
        self.assertEqual(page.error_box(), ["NV-ITCalculator", "Floating point overflow."])
        page.keys(Keys.ENTER)
        page.wait_for_focus("eMonthlySalary")
        self.assertEqual(results(page), before)
        self.assertEqual(page.text("eMonthlySalary"), "1e308")

    def test_an_input_methods_commit_is_typed_through_the_rules(self):
        page = self.page
        page.keys("1")
        ime = self.driver.execute_cdp_cmd
        ime("Input.imeSetComposition", {"text": "23", "selectionStart": 2, "selectionEnd": 2})
        self.assertEqual(page.text("eTotalTaxable"), "12")  # the preedit text is no input yet
        ime("Input.insertText", {"text": "234"})
        self.assertEqual(page.text("eMonthlySalary"), "1,234")
        self.assertEqual(page.selection("eMonthlySalary"), [5, 5])
        # a refused character drops itself and the rest of the commit
        ime("Input.imeSetComposition", {"text": "5x", "selectionStart": 2, "selectionEnd": 2})
        ime("Input.insertText", {"text": "5x6"})
        self.assertEqual(page.text("eMonthlySalary"), "12,345")
        self.assertEqual(page.text("eTotalTaxable"), "148,140")

    def test_copy_and_paste_between_fields_go_through_the_form(self):
        page = self.page
        page.keys("123456")
        page.fill("eTotalTaxable", "")  # read-only: selected, nothing typed
        page.ctrl("c")
        page.fill("eGratuity", "")
        page.ctrl("v")  # pasted text is taken whatever it holds, then regrouped
        self.assertEqual(page.text("eGratuity"), "1,481,472")
        self.assertEqual(page.text("eTotalTaxable"), "2,962,944")
        page.ctrl("z")
        self.assertEqual(page.text("eGratuity"), "0")
        self.assertEqual(page.text("eTotalTaxable"), "1,481,472")

    def test_read_only_results_take_no_typing_and_the_browsers_own_edits_reach_the_form(self):
        page = self.page
        page.click("eAnnualTax")
        page.keys("55")
        self.assertEqual(page.text("eAnnualTax"), "0.00")
        page.fill("eGratuity", "1")
        # a word deletion is the browser's own edit, taken by the form as a replacement
        page.keys("234567")
        page.ctrl(Keys.BACKSPACE)
        self.assertEqual(page.text("eGratuity"), "")
        self.assertEqual(page.text("eTotalTaxable"), "0")


class GermanPage(unittest.TestCase):
    def test_german_separators_come_from_the_browser(self):
        server, address = serve(SITE)
        driver = chromium("de-DE")
        try:
            page = Page(driver, address)
            page.keys("1234567,5")
            self.assertEqual(page.text("eMonthlySalary"), "1.234.567,5")
            page.keys(Keys.TAB)
            self.assertEqual(page.text("eMonthlySalary"), "1.234.568")
            self.assertEqual(page.text("eTotalTaxable"), "14.814.810")
            # a typed "." is the grouping character here, which regrouping moves
            page.fill("eEid", "2.5")
            self.assertEqual(page.text("eEid"), "25")
        finally:
            driver.quit()
            server.shutdown()
            server.server_close()


class PhonePage(unittest.TestCase):
    def test_a_360_pixel_screen_shows_every_field_without_sideways_scrolling(self):
        server, address = serve(SITE)
        driver = chromium("en-US", 360, 740)
        try:
            page = Page(driver, address)
            width = driver.execute_script("return document.documentElement.clientWidth")
            scroll = driver.execute_script("return document.documentElement.scrollWidth")
            self.assertLessEqual(scroll, width)
            for name in INPUTS + RESULTS:
                box = driver.execute_script(
                    "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                    "return [r.left, r.right];", name)
                self.assertGreaterEqual(box[0], 0, name)
                self.assertLessEqual(box[1], width, name)
            page.keys("150000")
            self.assertEqual(page.text("eTotalTaxable"), "1,800,000")
        finally:
            driver.quit()
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    SITE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
