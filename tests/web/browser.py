"""Headless Chromium through ChromeDriver, and a static file server for the page: shared by the
browser tests, the page's start-up measurement and its screenshots. Debian's python3 runs them,
with Debian's selenium, chromium and chromium-driver."""
import functools
import http.server
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

__all__ = ["By", "Keys", "Page", "chromium", "serve"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


def serve(directory):
    """Serves the folder on 127.0.0.1 at a free port; returns the server and its address."""
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def chromium(language, width=800, height=700):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    # without the network flags Chromium keeps calling Google's hosts, which a closed network
    # refuses; running as root needs --no-sandbox
    for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                 "--hide-scrollbars", f"--window-size={width},{height}", f"--lang={language}",
                 f"--user-data-dir={tempfile.mkdtemp(prefix='nvcalc-chromium-')}"]:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Page:
    """One open page, with helpers that act and read as a user does."""

    def __init__(self, driver, address, first_visit=True):
        """Opens the page as on a first visit, unless `first_visit` is false: then with what an
        earlier visit left in the browser's storage (the year last chosen)."""
        self.driver = driver
        driver.get(address)
        self.wait_until_ready()
        if first_visit and driver.execute_script(
                "if (localStorage.length === 0) return false; localStorage.clear(); return true;"):
            driver.get("about:blank")
            driver.get(address)
            self.wait_until_ready()

    def wait_until_ready(self):
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    def field(self, name):
        return self.driver.find_element(By.ID, name)

    def text(self, name):
        return self.field(name).get_property("value")

    def focused(self):
        return self.driver.execute_script("return document.activeElement.id")

    def wait_for_focus(self, name):
        """The error box hands the focus back once it has closed, a moment after OK."""
        WebDriverWait(self.driver, 5).until(lambda d: self.focused() == name)
        return self.focused()

    def selection(self, name):
        return self.driver.execute_script(
            "const e = document.getElementById(arguments[0]);"
            "return [e.selectionStart, e.selectionEnd];", name)

    def keys(self, *keys):
        webdriver.ActionChains(self.driver).send_keys(*keys).perform()

    def ctrl(self, key):
        """Key with Control held, as a shortcut."""
        webdriver.ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key) \
            .key_up(Keys.CONTROL).perform()

    def click(self, name):
        self.field(name).click()

    def error_box(self):
        """The error box's caption and text while it is open, else None."""
        return self.driver.execute_script(
            "const box = document.getElementById('errorBox');"
            "return box.open ? [document.getElementById('errorCaption').textContent,"
            " document.getElementById('errorText').textContent] : null;")

    def fill(self, name, typed):
        """Focuses the field, selects its whole text and types."""
        self.driver.execute_script("document.getElementById(arguments[0]).focus()", name)
        self.ctrl("a")
        self.keys(*typed)
