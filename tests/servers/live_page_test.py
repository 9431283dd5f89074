#!/usr/bin/env python3
"""live_page_test.py - examples/live.html in headless Chromium, served by
lighttpd with the feed beside the pages: the tables a visitor sees, the
code page 437 text decoded, markup shown as text, a caller who logs on
appearing without a reload, and a feed that fails shown as failing.

Chromium is driven over its DevTools protocol on a pipe (descriptors 3 and
4, one JSON message per NUL-terminated chunk), so the test reads the page as
it changes over time."""

import fcntl
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from serving import BOARD_NAME, FEED, SAMPLE_DESCRIPTION, Site, arguments, require, start_lighttpd, strip_pipe_codes

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHROMIUM = "/usr/bin/chromium"
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]
REFRESH_SECONDS = 2

# A caller who logs on while the page is open: a name that is markup, and a
# place in code page 437.
NEW_CALLER = ("caller   2001; <script>alert(2)</script>; |11Zürich|08, |15CH; 33600; 2; 2024-03-17 08:15\n"
              "node     1; waiting\n")


class Browser:
    """One headless Chromium and one page in it, over the DevTools pipe."""

    def __init__(self, url):
        self.profile = tempfile.mkdtemp(prefix="bbs-chromium-")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def descriptors_3_and_4():
            # Moved above 4 first, so that neither end overwrites the other.
            reading = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        # Chromium reads commands from descriptor 3 and writes to 4.
        self.process = subprocess.Popen(
            [CHROMIUM, *CHROMIUM_FLAGS, f"--user-data-dir={self.profile}", "--remote-debugging-pipe", url],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, pass_fds=(3, 4), preexec_fn=descriptors_3_and_4)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            reply = self.receive(deadline)
            if reply is not None and reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
        raise RuntimeError(f"{method}: no answer in {timeout} s")

    def receive(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.from_browser], [], [], left)
            if not ready:
                return None
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self.buffer += chunk
        message, _, self.buffer = self.buffer.partition(b"\0")
        return json.loads(message)

    def attach(self, url, seconds=30):
        """Attaches to the page once it shows url. The browser opens it
        itself: a session made before a navigation to another origin ends
        with it."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            targets = self.send("Target.getTargets", session=False)["targetInfos"]
            pages = [t for t in targets if t["type"] == "page" and t["url"].startswith(url)]
            if pages:
                self.session = self.send("Target.attachToTarget", {"targetId": pages[0]["targetId"], "flatten": True},
                                         session=False)["sessionId"]
                return
            time.sleep(0.2)
        raise RuntimeError(f"chromium shows no page at {url} after {seconds} s")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_until(self, expression, seconds):
        """Polls the page until expression is true; its last value."""
        deadline = time.monotonic() + seconds
        value = None
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.2)
        return value

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


# What the visitor sees: each table's rows as cell texts, the heading, the
# status line and the error notice.
VIEW = """(() => {
  const rows = (id) => Array.from(document.querySelectorAll('#' + id + ' tbody tr'),
      (tr) => Array.from(tr.cells, (td) => td.textContent));
  const problem = document.getElementById('problem');
  return {board: document.getElementById('board').textContent, callers: rows('callers'),
          nodes: rows('nodes'), oneliners: rows('oneliners'),
          status: document.getElementById('status').textContent,
          problem: problem.hidden ? null : problem.textContent,
          scripts: document.scripts.length, marker: window.testMarker === 'still the same page'};
})()"""


def view_when(condition):
    """An expression: the view once condition (of v, the view) holds, else
    null; null also while the page is still being built."""
    return f"(() => {{ try {{ const v = {VIEW}; return ({condition}) ? v : null; }} catch (e) {{ return null; }} }})()"


def expected_tables():
    """The tables' cells from the description, read here on its own: text
    as written there, in UTF-8, dates as "YYYY-MM-DD HH:MM:00"."""
    callers, nodes, oneliners = [], [], []
    with open(SAMPLE_DESCRIPTION, encoding="utf-8") as text:
        for line in text:
            keyword, _, rest = line.strip().partition(" ")
            if keyword == "caller":
                number, name, location, baud, node, date = [f.strip() for f in rest.split(";", 5)]
                callers.append([number, name, strip_pipe_codes(location), baud, node, date + ":00"])
            elif keyword == "node":
                fields = [f.strip() for f in rest.split(";", 4)]
                if fields[1] == "waiting":
                    nodes.append([fields[0], "", "", "Waiting for call"])
                else:
                    nodes.append([fields[0], fields[2], strip_pipe_codes(fields[3]), fields[4]])
            elif keyword == "oneliner":
                handle, words = [f.strip() for f in rest.split(";", 1)]
                oneliners.append([handle, strip_pipe_codes(words)])
    return callers, nodes, oneliners


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, case, condition, observed):
        print(f"{'ok  ' if condition else 'FAIL'} live page: {case}: {observed!r}")
        if not condition:
            self.failures.append(case)


def add_caller(site, sample_bbs):
    """The BBS logs a caller on: the record, written by the sample BBS tool,
    appended to callers.dat, and node 1 set waiting."""
    with tempfile.TemporaryDirectory() as scratch:
        description = os.path.join(scratch, "new-caller.txt")
        with open(description, "w", encoding="utf-8") as file:
            file.write(NEW_CALLER)
        subprocess.run([sample_bbs, "write", description, scratch], check=True, timeout=30)
        with open(os.path.join(scratch, "callers.dat"), "rb") as file:
            record = file.read()
        with open(os.path.join(scratch, "chat1.dat"), "rb") as file:
            node = file.read()
    with open(os.path.join(site.data_dir, "callers.dat"), "ab") as file:
        file.write(record)
    with open(os.path.join(site.data_dir, "chat1.dat"), "r+b") as file:
        file.write(node)


def main():
    options = arguments()
    require("lighttpd", CHROMIUM)
    callers, nodes, oneliners = expected_tables()
    checks = Checks()
    site = Site(options)
    browser = None
    try:
        with open(os.path.join(REPOSITORY, "examples", "live.html"), encoding="utf-8") as file:
            page = file.read()
        # A short refresh, through the attribute a sysop would change.
        page = page.replace('data-refresh-seconds="10"', f'data-refresh-seconds="{REFRESH_SECONDS}"', 1)
        with open(site.path("www", "index.html"), "w", encoding="utf-8") as file:
            file.write(page)
        os.chmod(site.path("www", "index.html"), 0o644)
        with start_lighttpd(site) as server:
            url = f"http://127.0.0.1:{server.port}/"
            browser = Browser(url)
            browser.attach(url)
            view = browser.wait_until(view_when("v.status.startsWith('Last updated')"), 30)
            if not isinstance(view, dict):
                view = browser.evaluate(VIEW)
            checks.expect("board name", view["board"] == BOARD_NAME, view["board"])
            checks.expect("callers table", view["callers"] == callers, view["callers"])
            checks.expect("nodes table", view["nodes"] == nodes, view["nodes"])
            checks.expect("oneliners table", view["oneliners"] == oneliners, view["oneliners"])
            shown = json.dumps(view, ensure_ascii=False)
            checks.expect("code page 437 decoded", all(t in shown for t in ("Jürgen Weiß", "Köln", "╔════════╡")),
                          [c for c in view["callers"] if c[0] == "1047"])
            checks.expect("a <script> oneliner shown as text, no script element made",
                          ["Dario Vasquez", "<script>alert(1)</script> & friends say hi"] in view["oneliners"]
                          and view["scripts"] == 1, view["scripts"])
            checks.expect("last updated shown", view["status"].startswith("Last updated"), view["status"])

            # The BBS changes; the page, left alone, shows it within two refreshes.
            browser.evaluate("window.testMarker = 'still the same page'")
            add_caller(site, options.sample_bbs)
            new_row = ["2001", "<script>alert(2)</script>", "Zürich, CH", "33600", "2", "2024-03-17 08:15:00"]
            started = time.monotonic()
            view = browser.wait_until(view_when("v.callers.some((r) => r[0] === '2001')"), 2 * REFRESH_SECONDS + 1)
            waited = time.monotonic() - started
            checks.expect(f"new caller shown within two refreshes ({waited:.1f} s)",
                          isinstance(view, dict) and view["callers"][-1] == new_row, view and view["callers"][-1])
            checks.expect("node 1 now waiting", isinstance(view, dict)
                          and view["nodes"][0] == ["1", "", "", "Waiting for call"], view and view["nodes"][0])
            checks.expect("without a reload, and the name made no script element",
                          isinstance(view, dict) and view["marker"] and view["scripts"] == 1, view and view["marker"])

            # The feed fails (its .cfg gone: a 500): the page says so, keeps
            # the last tables, and recovers when the feed comes back.
            config = os.path.join(site.cgi_dir, FEED + ".cfg")
            os.rename(config, config + ".aside")
            try:
                view = browser.wait_until(view_when("v.problem"), 2 * REFRESH_SECONDS + 1)
            finally:
                os.rename(config + ".aside", config)
            checks.expect("a failing feed shown as failing", isinstance(view, dict)
                          and "cannot be had" in view["problem"] and "500" in view["problem"]
                          and "bbs-status.cfg" in view["problem"] and view["status"].startswith("Update failed"),
                          view and view["problem"])
            checks.expect("the last tables stay", isinstance(view, dict) and len(view["callers"]) == len(callers) + 1,
                          view and len(view["callers"]))
            visible = browser.evaluate("getComputedStyle(document.getElementById('problem')).display")
            checks.expect("the notice is visible", visible != "none", visible)
            view = browser.wait_until(view_when("!v.problem"), 2 * REFRESH_SECONDS + 1)
            checks.expect("recovered when the feed is back", isinstance(view, dict)
                          and view["status"].startswith("Last updated") and view["marker"], view and view["status"])
    finally:
        if browser is not None:
            browser.close()
        site.remove()
    for failure in checks.failures:
        print("FAIL", failure)
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
