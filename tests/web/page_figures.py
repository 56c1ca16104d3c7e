"""What loading the browser page costs, and its screenshots for the README.

  page_figures.py SITE_DIR [--screenshots DOCS_DIR] [--loads N]

Prints the bytes of each file the page downloads (as served, and gzip-compressed as a
compressing server would send them) and the time from navigation until the page is ready for
typing, the median of N loads (default 20) in headless Chromium from a local server, from
the network and from the service worker.
"""
import argparse
import gzip
import os
import statistics

from browser import Page, chromium, serve
from selenium.webdriver.support.ui import WebDriverWait


def sizes(site):
    """Every file of the site, which the service worker downloads once: as served and
    gzip-compressed as a compressing server would send them."""
    print(f"{'file':<22}{'bytes':>10}{'gzip -9':>10}")
    total = compressed = 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total, compressed = total + len(data), compressed + packed
        print(f"{name:<22}{len(data):>10}{packed:>10}")
    print(f"{'all':<22}{total:>10}{compressed:>10}")


def ready_times(driver, address, loads, network):
    """Milliseconds from navigation to ready for typing, `loads` times: from the network (the
    service worker bypassed and the HTTP cache off), or from the service worker."""
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": network})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": network})
    times = []
    for _ in range(loads):
        driver.get("about:blank")
        Page(driver, address)
        if not network:
            assert driver.execute_script("return !!navigator.serviceWorker.controller")
        times.append(driver.execute_script(
            "return performance.getEntriesByName('nvcalc-ready')[0].startTime"))
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--screenshots")
    parser.add_argument("--loads", type=int, default=20)
    args = parser.parse_args()
    server, address = serve(args.site)
    driver = chromium("en-US", 464, 560)
    try:
        Page(driver, address)
        WebDriverWait(driver, 20).until(
            lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
        sizes(args.site)
        for network, source in [(True, "the network"), (False, "the service worker")]:
            ready = ready_times(driver, address, args.loads, network)
            print(f"ready for typing after {statistics.median(ready):.0f} ms from {source} "
                  f"(median of {len(ready)} loads; {min(ready):.0f}-{max(ready):.0f} ms)")
        driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": False})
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
