"""What loading the browser page costs, and its screenshots for the README.

  page_figures.py SITE_DIR [--screenshots DOCS_DIR] [--loads N]

Prints the bytes of each file the page downloads (as served, and gzip-compressed as a
compressing server would send them) and the time from navigation until the page is ready for
typing, the median of N loads (default 15) in headless Chromium from a local server.
"""
import argparse
import gzip
import os
import statistics

from browser import Page, chromium, serve


def sizes(site, driver):
    files = driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name.split('/').pop())")
    rows = [("index.html", os.path.getsize(os.path.join(site, "index.html")))]
    rows += [(name, os.path.getsize(os.path.join(site, name))) for name in files if name]
    print(f"{'file':<18}{'bytes':>10}{'gzip -9':>10}")
    total = compressed = 0
    for name, size in rows:
        with open(os.path.join(site, name), "rb") as f:
            packed = len(gzip.compress(f.read(), 9))
        total, compressed = total + size, compressed + packed
        print(f"{name:<18}{size:>10}{packed:>10}")
    print(f"{'all':<18}{total:>10}{compressed:>10}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--screenshots")
    parser.add_argument("--loads", type=int, default=15)
    args = parser.parse_args()
    server, address = serve(args.site)
    driver = chromium("en-US", 464, 560)
    try:
        ready = []
        for _ in range(args.loads):
            page = Page(driver, address)
            ready.append(driver.execute_script(
                "return performance.getEntriesByName('nvcalc-ready')[0].startTime"))
        sizes(args.site, driver)
        print(f"ready for typing after {statistics.median(ready):.0f} ms (median of "
              f"{len(ready)} loads; {min(ready):.0f}-{max(ready):.0f} ms)")
        if args.screenshots:
            for width, name, phone in [(464, "web.png", False), (360, "web-phone.png", True)]:
                metrics = {"width": width, "height": 400, "deviceScaleFactor": 1, "mobile": phone}
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
                page = Page(driver, address)
                page.keys("150000")
                metrics["height"] = driver.execute_script(
                    "return document.documentElement.scrollHeight")
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
                driver.save_screenshot(os.path.join(args.screenshots, name))
                print("wrote", os.path.join(args.screenshots, name))
    finally:
        driver.quit()
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
