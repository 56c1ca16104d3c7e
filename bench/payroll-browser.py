"""Rows per second of the page's "Whole payroll" in headless Chromium against nvcalc-batch on the
same CSV file, both in wall time from start to the whole output written, each the best of
ROUNDS runs; and the peak resident memory of the browser's processes for a tenth of the rows
and for all of them, which must not grow with the rows.

Run with Debian's python3: payroll-browser.py SITE_DIR NVCALC_BATCH PAYROLL_CSV
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import By, Page, chromium, serve  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ROUNDS = int(os.environ.get("ROUNDS", "3"))


def descendants(pid):
    """The process and every process it started, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def peak_kib(pids):
    """The largest peak resident memory (VmHWM) among the processes, in KiB."""
    peak = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
    return peak


def page_seconds(driver, path):
    """Seconds from pressing Compute to the download being offered, timed by the page."""
    driver.find_element(By.ID, "payrollFile").send_keys(path)
    driver.execute_script("""
        const section = document.getElementById("payroll");
        window.payrollTimes = {};
        new MutationObserver(() => {
          if (section.dataset.state === "running") payrollTimes.start = performance.now();
          if (section.dataset.state === "done") payrollTimes.end = performance.now();
        }).observe(section, { attributes: true, attributeFilter: ["data-state"] });""")
    driver.find_element(By.ID, "compute").click()
    WebDriverWait(driver, 600, poll_frequency=0.2).until(
        lambda d: d.find_element(By.ID, "payroll").get_attribute("data-state") in ("done", "failed"))
    assert driver.find_element(By.ID, "payroll").get_attribute("data-state") == "done"
    times = driver.execute_script("return payrollTimes")
    return (times["end"] - times["start"]) / 1000


def open_page(address):
    driver = chromium("en-US")
    Page(driver, address)  # ready for typing
    return driver


def main(site, batch, payroll):
    with open(payroll, "rb") as data:
        rows = sum(1 for _ in data) - 1
    best_native = min(native_seconds(batch, payroll) for _ in range(ROUNDS))
    server, address = serve(site)
    driver = open_page(address)
    try:
        best_page = min(page_seconds(driver, payroll) for _ in range(ROUNDS))
    finally:
        driver.quit()
    print(f"rows: {rows} (wall time, best of {ROUNDS} runs each)")
    print(f"nvcalc-batch:   {rows / best_native:,.0f} rows/s")
    print(f"page (Chromium): {rows / best_page:,.0f} rows/s")
    print(f"ratio: {best_native / best_page:.2f} (goal: at least 0.3)")

    # the browser's peak memory, each size in a fresh browser
    with open(payroll, "rb") as data:
        header = data.readline()
        tenth = tempfile.NamedTemporaryFile(suffix=".csv", delete=False)
        tenth.write(header)
        for _ in range(rows // 10):
            tenth.write(data.readline())
        tenth.close()
    for path, count in ((tenth.name, rows // 10), (payroll, rows)):
        driver = open_page(address)
        try:
            page_seconds(driver, path)
            print(f"peak RSS of the browser's largest process for {count} rows: "
                  f"{peak_kib(descendants(driver.service.process.pid))} KiB")
        finally:
            driver.quit()
    os.unlink(tenth.name)
    server.shutdown()


def native_seconds(batch, payroll):
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        subprocess.run([batch, payroll], stdout=sink, check=False)
    return time.perf_counter() - start


if __name__ == "__main__":
    main(sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
