"""Keystroke to figure in the page, in headless Chromium: the time from a key's keydown to the
figures shown (the form's reaction, the working and the comparison), and to the chart drawn a
frame later, over real key events typed into the monthly salary (a digit, then Backspace, again
and again), with a second year compared. Printed as the median and the 95th percentile, with the
chart closed and open.

Run with Debian's python3: page-keystroke.py SITE_DIR [KEYS]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Keys, Page, chromium, serve  # noqa: E402

KEYS = int(sys.argv[2]) if len(sys.argv) > 2 else 200

MEASURE = """
window.samples = {figures: [], chart: []};
let t0 = 0;
document.getElementById('eMonthlySalary').addEventListener('keydown',
  () => { t0 = performance.now(); }, {capture: true});
const shown = window.nvcalcAfterShow;
window.nvcalcAfterShow = () => {
  shown();
  if (t0) window.samples.figures.push(performance.now() - t0);
};
new PerformanceObserver((list) => {
  for (const entry of list.getEntries())
    if (t0 && entry.name === 'nvcalc-chart') window.samples.chart.push(entry.startTime - t0);
}).observe({entryTypes: ['mark']});
"""


def summary(values):
    if not values:
        return "none"
    ordered = sorted(values)
    p95 = ordered[min(len(ordered) - 1, int(len(ordered) * 0.95))]
    return f"median {statistics.median(ordered):.2f} ms, 95th percentile {p95:.2f} ms ({len(ordered)} keys)"


def main():
    site = sys.argv[1]
    server, address = serve(site)
    driver = chromium("en-US")
    try:
        for chart in (False, True):
            page = Page(driver, address + "#MonthlySalary=1000000&TaxYear=2025-26&CompareTaxYear=2024-25")
            if not driver.execute_script("return !!document.getElementById('chartPanel')"):
                if chart:
                    break  # a version of the page without a chart
            else:
                driver.execute_script("document.getElementById('chartPanel').open = arguments[0]",
                                      chart)
            driver.execute_script(MEASURE)
            page.fill("eMonthlySalary", "100000")
            driver.execute_script("window.samples = {figures: [], chart: []}")
            for k in range(KEYS // 2):
                page.keys(str(k % 10))
                page.keys(Keys.BACKSPACE)
            samples = driver.execute_script("return window.samples")
            label = "chart open  " if chart else "chart closed"
            print(f"{label}: keystroke to figures {summary(samples['figures'])}")
            if chart:
                print(f"{label}: keystroke to chart   {summary(samples['chart'])}")
            driver.get("about:blank")
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
