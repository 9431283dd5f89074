#!/usr/bin/env python3
"""live_page_test.py - examples/live.html and bbs-widget.js in headless
Chromium, served by lighttpd with the real feed beside the pages: the tables
a visitor sees, newest first, the code page 437 text decoded, markup shown
as text, a caller who logs on appearing without a reload, a feed that fails
shown as stale and recovering, a list the feed cannot read shown as not
available; the page at phone and desktop widths, light and dark, measured
for sideways scrolling, broken words and contrast; and the widget embedded
in a page of another origin, reading the feed across origins."""

import functools
import http.server
import json
import os
import sys
import tempfile
import threading
import time

from chromium import CHROMIUM, Browser
from serving import (BOARD_NAME, FEED, REPOSITORY, URL_PATH, Site, arguments, log_caller_on, require, start_lighttpd,
                     strip_pipe_codes)
from widget_view import CONTRAST, LAYOUT, Checks, low_contrast, view, view_when

REFRESH_SECONDS = 2

# A caller who logs on while the page is open: a name that is markup, and a
# place in code page 437.
NEW_CALLER = ("caller   2001; <script>alert(2)</script>; |11Zürich|08, |15CH; 33600; 2; 2024-03-17 08:15\n"
              "node     1; waiting\n")


def expected_tables(description):
    """The tables' cells from the sample BBS's description: text as written
    there, in UTF-8, dates as "YYYY-MM-DD HH:MM:00"; the newest caller and
    oneliner (the description's last) first."""
    callers = [[str(c["callNumber"]), c["name"], strip_pipe_codes(c["location"]), c["baud"], str(c["node"]),
                c["date"] + ":00"] for c in description["callers"]]
    nodes = [[str(n["number"]), n["handle"], strip_pipe_codes(n["location"]), n["activity"]] if n["busy"]
             else [str(n["number"]), "Waiting for call"] for n in description["nodes"]]
    oneliners = [[o["handle"], strip_pipe_codes(o["words"])] for o in description["oneliners"]]
    return callers[::-1], nodes, oneliners[::-1]


def install_page(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    os.chmod(path, 0o644)


def example(name):
    with open(os.path.join(REPOSITORY, "examples", name), encoding="utf-8") as file:
        return file.read()


# Where the page says what it is: one main landmark, the board's name as its
# heading, a caption on each table and a scope on each header cell.
STRUCTURE = """(() => ({
  main: document.querySelectorAll('main').length,
  heading: document.querySelector('main h1') && document.querySelector('main h1').textContent,
  captions: Array.from(document.querySelectorAll('table'), (t) => t.caption && t.caption.textContent),
  unscoped: document.querySelectorAll('th:not([scope])').length,
  live: Array.from(document.querySelectorAll('[aria-live], [role=status], [role=alert]'), (e) => e.className),
}))()"""


def check_structure(browser, checks):
    found = browser.evaluate(STRUCTURE)
    checks.expect("one main landmark, the board's name its h1", found["main"] == 1 and found["heading"] == BOARD_NAME,
                  found)
    checks.expect("each table captioned, each header cell scoped", len(found["captions"]) == 3
                  and all(found["captions"]) and found["unscoped"] == 0, found)
    checks.expect("one live region, the state line", found["live"] == ["bbs-state"], found["live"])


def check_layout_and_colours(browser, checks, when):
    """At phone and desktop widths, light and dark: no sideways scroll, no
    ordinary word broken, every text at 4.5:1 or more."""
    for width, height in ((360, 780), (1000, 800)):
        browser.viewport(width, height)
        for scheme in ("light", "dark"):
            browser.color_scheme(scheme)
            layout = browser.evaluate(LAYOUT)
            checks.expect(f"{when}, {width} px, {scheme}: the page does not scroll sideways",
                          layout["scrollWidth"] <= layout["clientWidth"], layout)
            checks.expect(f"{when}, {width} px, {scheme}: no word broken, nothing cut off in a table's box",
                          layout["broken"] == [] and layout["boxesScrolling"] == 0, layout)
            measured = browser.evaluate(CONTRAST)
            checks.expect(f"{when}, {width} px, {scheme}: contrast of {len(measured)} texts at least 4.5:1",
                          len(measured) > 20 and low_contrast(measured) == [], low_contrast(measured) or measured[:3])
    browser.send("Emulation.clearDeviceMetricsOverride")
    browser.send("Emulation.setEmulatedMedia", {"features": []})


class ServedDirectory:
    """Python's own HTTP server on loopback, serving one directory: another
    origin than the BBS's web server."""

    def __init__(self, directory):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=directory))
        self.port = self.server.server_port
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def check_cross_origin(feed_port, callers, checks):
    """A page on another port embeds the widget with the feed's absolute
    URL: the browser lets it read the feed only if the feed allows it."""
    with tempfile.TemporaryDirectory() as directory:
        install_page(directory, "bbs-widget.js", example("bbs-widget.js"))
        feed = f"http://127.0.0.1:{feed_port}{URL_PATH}{FEED}"
        install_page(directory, "index.html", "<!DOCTYPE html><html lang=en><title>A club's homepage</title>"
                     f"<p>Who called last:</p><div data-bbs-feed='{feed}' data-bbs-show='callers'></div>"
                     "<script src='bbs-widget.js'></script></html>")
        site = ServedDirectory(directory)
        url = f"http://127.0.0.1:{site.port}/"
        browser = Browser(url)
        try:
            browser.attach(url)
            shown = browser.wait_until(view_when("v.state.startsWith('Live') || v.stale"), 30)
            checks.expect("embedded on another origin: the feed read across origins",
                          isinstance(shown, dict) and not shown["stale"] and shown["callers"] == callers
                          and shown["nodes"] is None and shown["oneliners"] is None, shown)
        finally:
            browser.close()
            site.close()


def main():
    options = arguments()
    require("lighttpd", CHROMIUM)
    checks = Checks("live page")
    site = Site(options)
    callers, nodes, oneliners = expected_tables(site.description)
    browser = None
    try:
        # A short refresh, through the attribute a sysop would change.
        page = example("live.html").replace('data-bbs-refresh-seconds="10"',
                                            f'data-bbs-refresh-seconds="{REFRESH_SECONDS}"', 1)
        install_page(site.path("www"), "index.html", page)
        install_page(site.path("www"), "bbs-widget.js", example("bbs-widget.js"))
        with start_lighttpd(site) as server:
            url = f"http://127.0.0.1:{server.port}/"
            browser = Browser(url)
            browser.attach(url)
            shown = browser.wait_until(view_when("v.state.startsWith('Live')"), 30)
            if not isinstance(shown, dict):
                shown = browser.evaluate(view())
            checks.expect("board name", shown["board"] == BOARD_NAME, shown["board"])
            checks.expect("callers table, newest first", shown["callers"] == callers, shown["callers"])
            checks.expect("nodes table, waiting nodes labelled", shown["nodes"] == nodes, shown["nodes"])
            checks.expect("oneliners table, newest first", shown["oneliners"] == oneliners, shown["oneliners"])
            text = json.dumps(shown, ensure_ascii=False)
            checks.expect("code page 437 decoded", all(t in text for t in ("Jürgen Weiß", "Köln", "╔════════╡")),
                          [c for c in shown["callers"] if c[0] == "1047"])
            checks.expect("a <script> oneliner shown as text, no script element made",
                          ["Dario Vasquez", "<script>alert(1)</script> & friends say hi"] in shown["oneliners"]
                          and shown["scripts"] == 1, shown["scripts"])
            checks.expect("the update's clock time and age shown",
                          shown["updated"].startswith("Updated ") and shown["updated"].endswith(" s ago"),
                          shown["updated"])
            checks.expect("the page's title is the board's", browser.evaluate("document.title").startswith(BOARD_NAME),
                          browser.evaluate("document.title"))
            check_structure(browser, checks)
            check_layout_and_colours(browser, checks, "live")

            # The BBS changes; the page, left alone, shows it within two refreshes.
            browser.evaluate("window.testMarker = 'still the same page'")
            log_caller_on(site, options.sample_bbs, NEW_CALLER, node=1)
            new_row = ["2001", "<script>alert(2)</script>", "Zürich, CH", "33600", "2", "2024-03-17 08:15:00"]
            started = time.monotonic()
            shown = browser.wait_until(view_when("v.callers.some((r) => r[0] === '2001')"), 2 * REFRESH_SECONDS + 1)
            waited = time.monotonic() - started
            checks.expect(f"new caller shown first within two refreshes ({waited:.1f} s)",
                          isinstance(shown, dict) and shown["callers"][0] == new_row, shown and shown["callers"][0])
            checks.expect("node 1 now waiting", isinstance(shown, dict)
                          and shown["nodes"][0] == ["1", "Waiting for call"], shown and shown["nodes"][0])
            checks.expect("without a reload, and the name made no script element",
                          isinstance(shown, dict) and shown["marker"] and shown["scripts"] == 1,
                          shown and shown["marker"])

            # The feed fails (its .cfg gone: a 500): the page says so, keeps
            # the last tables marked stale, and recovers when the feed is back.
            config = os.path.join(site.cgi_dir, FEED + ".cfg")
            os.rename(config, config + ".aside")
            try:
                shown = browser.wait_until(view_when("v.stale"), 2 * REFRESH_SECONDS + 1)
                check_layout_and_colours(browser, checks, "stale")
            finally:
                os.rename(config + ".aside", config)
            checks.expect("a failing feed shown as stale, its status and error text named",
                          isinstance(shown, dict) and shown["state"].startswith("Not up to date: the feed answered 500")
                          and "bbs-status.cfg" in shown["state"], shown and shown["state"])
            checks.expect("the last tables stay", isinstance(shown, dict)
                          and shown["callers"][0] == new_row and len(shown["callers"]) == len(callers) + 1,
                          shown and len(shown["callers"]))
            shown = browser.wait_until(view_when("!v.stale"), 4 * REFRESH_SECONDS + 1)
            checks.expect("recovered when the feed is back", isinstance(shown, dict)
                          and shown["state"].startswith("Live") and shown["marker"], shown and shown["state"])

            # callers.dat gone: not "No callers yet" but not available, with
            # the sysop's way to find out why.
            data = os.path.join(site.data_dir, "callers.dat")
            os.rename(data, data + ".aside")
            try:
                shown = browser.wait_until(view_when("v.callers.length === 1 && v.callers[0].length === 1"),
                                           2 * REFRESH_SECONDS + 1)
            finally:
                os.rename(data + ".aside", data)
            checks.expect("a list the feed cannot read: not available, bbs-pages-check named",
                          isinstance(shown, dict) and "not available" in shown["callers"][0][0]
                          and "bbs-pages-check" in shown["callers"][0][0] and not shown["stale"],
                          shown and shown["callers"])
            browser.close()
            browser = None
            check_cross_origin(server.port, [new_row] + callers, checks)
    finally:
        if browser is not None:
            browser.close()
        site.remove()
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
