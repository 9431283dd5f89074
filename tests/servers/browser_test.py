#!/usr/bin/env python3
"""browser_test.py - the three pages of the sample BBS as headless Chromium
builds them from lighttpd: the table a visitor sees, cell by cell, checked
against tools/sample-bbs.txt as sample_bbs describe reads it."""

import html.parser
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from chromium import CHROMIUM, CHROMIUM_FLAGS
from serving import BOARD_NAME, Site, URL_PATH, arguments, require, start_lighttpd, strip_pipe_codes


def visitor_date(stamp):
    """"2024-03-14 21:07" as the page shows it: 03/14/24."""
    year, month, day = stamp.split()[0].split("-")
    return f"{month}/{day}/{year[2:]}"


# The BBS stores code page 437 and the pages pass its bytes on as they are,
# naming no character set: a browser shows them in the single-byte
# encoding it guesses from the bytes (Chromium took windows-1252 for the
# sample served over HTTP, where "Köln" shows as "K”ln", and Mac Roman for
# the same page as a file, "Kîln"). The description's text, stored and
# shown so.
GUESSED_ENCODINGS = ("mac_roman", "cp1252", "latin-1")


def as_stored(text, encoding):
    stored = text.encode("cp437")
    # WHATWG's windows-1252 shows the five bytes Python leaves undefined as
    # the C1 control characters of the same number.
    return "".join(bytes([byte]).decode(encoding, errors="ignore") or chr(byte) for byte in stored)


def expected_rows(description, encoding=GUESSED_ENCODINGS[0]):
    """The cell texts of each page's data rows, from the sample BBS's
    description, as a browser that takes the bytes for the encoding shows
    them."""
    def shown(text):
        return as_stored(text, encoding)

    callers = [[str(c["callNumber"]), shown(c["name"]), strip_pipe_codes(shown(c["location"])), shown(c["baud"]),
                str(c["node"]), visitor_date(c["date"])] for c in description["callers"]]
    nodes = [[str(n["number"]), shown(n["handle"]), strip_pipe_codes(shown(n["location"])), shown(n["activity"])]
             if n["busy"] else [str(n["number"]), "N/A", "N/A", "Waiting for call"] for n in description["nodes"]]
    oneliners = [[shown(o["handle"]), strip_pipe_codes(shown(o["words"]))] for o in description["oneliners"]]
    return {"tembrix": callers, "quandelo": nodes, "5morvane": oneliners}


COLUMN_HEADINGS = {
    "tembrix": ["call #", "Users Name", "Location", "Baud", "N", "Date"],
    "quandelo": ["Node #", "Users Handle", "Location", "Node Activity"],
    "5morvane": ["Users Handle", "Users Words"],
}
TITLE_COLSPANS = {"tembrix": "6", "quandelo": "4", "5morvane": "5"}


class TableReader(html.parser.HTMLParser):
    """The rows of the page's tables as cells of (tag, attributes, text),
    and every element the DOM holds, by name."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None
        self.elements = []

    def handle_starttag(self, tag, attributes):
        self.elements.append(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th") and self.rows:
            self.cell = [tag, dict(attributes), ""]
            self.rows[-1].append(self.cell)

    def handle_endtag(self, tag):
        if tag in ("td", "th", "tr"):
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[2] += data


def dump_dom(url):
    """The DOM Chromium built for url, serialized; at most a minute."""
    profile = tempfile.mkdtemp(prefix="bbs-chromium-")
    browser = subprocess.Popen([CHROMIUM, *CHROMIUM_FLAGS, f"--user-data-dir={profile}", "--dump-dom", url],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        output, _ = browser.communicate(timeout=60)
    finally:
        # Chromium's helper processes share its session; none outlives it.
        try:
            os.killpg(browser.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        browser.wait()
        shutil.rmtree(profile, ignore_errors=True)
    if browser.returncode != 0 and not output:
        raise RuntimeError(f"chromium ended with {browser.returncode} on {url}")
    return output.decode("utf-8")


def texts(cells):
    return [" ".join(text.split()) for _, _, text in cells]


def check_page(program, dom, description, failures):
    reader = TableReader()
    reader.feed(dom)
    rows = reader.rows
    # The encoding the browser guessed: the one whose rows it shows.
    expected = expected_rows(description)[program]
    for encoding in GUESSED_ENCODINGS:
        candidate = expected_rows(description, encoding)[program]
        if [texts(row) for row in rows[2:]] == candidate:
            expected = candidate
            print(f"     {program}: the stored bytes shown as {encoding}")
            break

    def expect(case, condition, observed):
        print(f"{'ok  ' if condition else 'FAIL'} {program}: {case}: {observed!r}")
        if not condition:
            failures.append(f"{program}: {case}")

    title = rows[0] if rows else []
    expect("title row: one cell over the table, with the board name",
           len(title) == 1 and title[0][1].get("colspan") == TITLE_COLSPANS[program]
           and BOARD_NAME in texts(title)[0], title)
    headings = rows[1] if len(rows) > 1 else []
    expect("heading row", [tag for tag, _, _ in headings] == ["th"] * len(COLUMN_HEADINGS[program])
           and texts(headings) == COLUMN_HEADINGS[program], texts(headings))
    data_rows = rows[2:]
    expect("one row per record", len(data_rows) == len(expected), len(data_rows))
    for number, (row, cells) in enumerate(zip(data_rows, expected), start=1):
        expect(f"row {number}", [tag for tag, _, _ in row] == ["td"] * len(cells) and texts(row) == cells,
               texts(row))
    expect("no script element", "script" not in reader.elements, sorted(set(reader.elements)))


def main():
    options = arguments()
    require("lighttpd", CHROMIUM)
    site = Site(options)
    markup = [o for o in site.description["oneliners"] if "<script>" in o["words"]]
    failures = [] if markup else ["the sample BBS has no oneliner with <script> to show as text"]
    try:
        with start_lighttpd(site) as server:
            for program in COLUMN_HEADINGS:
                dom = dump_dom(f"http://127.0.0.1:{server.port}{URL_PATH}{program}")
                check_page(program, dom, site.description, failures)
    finally:
        site.remove()
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
