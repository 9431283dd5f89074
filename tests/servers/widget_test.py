#!/usr/bin/env python3
"""widget_test.py - examples/bbs-widget.js in headless Chromium against a
feed that misbehaves: a small HTTP server on loopback answers as the test
tells it (a good document, a hang, a dropped connection, a 500, invalid
JSON, HTML, records of the wrong shape, hostile text). Each failure must
leave the last good tables, marked stale, with a message naming it, and the
next good answer must clear it; a feed that keeps failing is asked less
often; hostile text must stay text; two widgets on
one page must each go their own way; a hidden page must stop fetching; a
page opened as a file must say it needs the web server; no favicon is
asked for. The newer feed's keys: logged-on times with an offset shown in
the visitor's zone and without one as the BBS's clock, "updated" from
"generated", how long a node is in use and when it may be stale, records
that the privacy settings leave keys out of, and the BBS's colours, each
at 4.5:1 or more in both colour schemes; an older feed still shown."""

import http.server
import json
import os
import shutil
import socket
import sys
import tempfile
import threading
import time
from datetime import datetime
from zoneinfo import ZoneInfo

from chromium import CHROMIUM, Browser
from serving import REPOSITORY, require
from widget_view import CONTRAST, LAYOUT, Checks, js_string, low_contrast, view, view_when

REFRESH_SECONDS = 2
# bbs-widget.js gives a fetch four fifths of the interval.
TIMEOUT_SECONDS = 0.8 * REFRESH_SECONDS
# Room for the browser and this test to notice, beyond what the page needs.
SLACK_SECONDS = 1.5
FEED_PATH = "/cgi-bin/bbs/bbs-status"
SECOND_FEED_PATH = "/second/bbs-status"
# The hidden page's interval: long enough to tell "at once" from "when due".
HIDDEN_PAGE_SECONDS = 4
# Long enough to see the wait between fetches of a failing feed reach its cap.
BACK_OFF_WATCH_SECONDS = 14
# The longest a hanging answer holds its connection.
LONGEST_HANG_SECONDS = 20


def document(board, caller_names=("Marcus Delacroix", "Nia Okafor"), words=("First!", "Second!")):
    """A feed document in the format bbs-status writes, callers and
    oneliners oldest first."""
    return {
        "board": board,
        "callers": [{"callNumber": 1041 + i, "userName": name, "location": "Halifax, NS", "baud": "33600",
                     "node": 1 + i % 2, "loggedOn": f"2024-03-14T21:0{i}:00"} for i, name in enumerate(caller_names)],
        "nodes": [{"node": 1, "inUse": True, "handle": caller_names[0], "location": "Halifax, NS",
                   "activity": "Reading messages"}, {"node": 2, "inUse": False}],
        "oneliners": [{"handle": caller_names[i % len(caller_names)], "words": w} for i, w in enumerate(words)],
        "unavailable": [],
    }


def expected_view(doc):
    """The rows a visitor should see for a good document: newest first."""
    callers = [[str(c["callNumber"]), c["userName"], c["location"], c["baud"], str(c["node"]),
                c["loggedOn"].replace("T", " ") + " (BBS clock)" if c["loggedOn"] else "unknown"]
               for c in reversed(doc["callers"])]
    nodes = [[str(n["node"]), n["handle"], n["location"], n["activity"], ""] if n["inUse"]
             else [str(n["node"]), "Waiting for call"] for n in doc["nodes"]]
    oneliners = [[o["handle"], o["words"]] for o in reversed(doc["oneliners"])]
    return {"board": doc["board"], "callers": callers, "nodes": nodes, "oneliners": oneliners}


def changed(doc, change):
    """A copy of doc with change applied to it."""
    copy = json.loads(json.dumps(doc))
    change(copy)
    return copy


def json_answer(doc, status=200):
    return status, "application/json; charset=utf-8", json.dumps(doc).encode()


# Bad answers: what the feed does, and a word the page's message must hold.
# Each bad document names its board "BAD BOARD", which must never show.
BAD = document("BAD BOARD", ("BAD CALLER",))
FAILURES = [
    ("a feed that hangs", "hang", f"did not answer within {TIMEOUT_SECONDS:g} s"),
    ("a dropped connection", "drop", "could not be reached"),
    ("500 with an error", json_answer({"error": "bbs-status.cfg cannot be read"}, 500),
     "answered 500 Internal Server Error: bbs-status.cfg cannot be read"),
    ("404 as HTML", (404, "text/html", b"<h1>BAD BOARD</h1>"), "answered 404 Not Found"),
    ("invalid JSON", (200, "application/json", b'{"board": "BAD BOARD", "callers": ['), "not JSON"),
    ("HTML with 200", (200, "text/html; charset=utf-8", b"<!DOCTYPE html><p>BAD BOARD</p>"), "not JSON (text/html"),
    ("an array", json_answer([BAD]), "the answer is not an object"),
    ("a null record", json_answer(changed(BAD, lambda d: d["callers"].append(None))), "callers[1] is not a record"),
    ("a missing list", json_answer(changed(BAD, lambda d: d.pop("nodes"))), '"nodes" is not a list'),
    ("a missing field", json_answer(changed(BAD, lambda d: d["callers"][0].pop("userName"))),
     "callers[0].userName is not a string"),
    ("a busy node with its handle but no activity", json_answer(changed(BAD, lambda d: d["nodes"][0].pop("activity"))),
     "nodes[0].activity is not a string"),
    ("a colour out of range", json_answer(changed(BAD, lambda d: d["oneliners"][0].update(
        wordsColours=[{"text": "First!", "fg": 16}]))), "oneliners[0].wordsColours is not a list of coloured runs"),
    ("generated not in UTC", json_answer(changed(BAD, lambda d: d.update(generated="2024-03-16T12:00:00+01:00"))),
     '"generated" is not a time in UTC'),
    ("a number as a string", json_answer(changed(BAD, lambda d: d["callers"][0].update(callNumber="1041"))),
     "callers[0].callNumber is not a whole number"),
    ("an object as a string", json_answer(changed(BAD, lambda d: d["oneliners"][0].update(words={"a": 1}))),
     "oneliners[0].words is not a string"),
    ("a date that is none", json_answer(changed(BAD, lambda d: d["callers"][0].update(loggedOn="yesterday"))),
     "callers[0].loggedOn is not a date and time or null"),
    ("inUse not true or false", json_answer(changed(BAD, lambda d: d["nodes"][1].update(inUse="no"))),
     "nodes[1].inUse is not true or false"),
    ("the board not a string", json_answer(changed(BAD, lambda d: d.update(board=None))), '"board" is not a string'),
    ("an unknown unavailable list", json_answer(changed(BAD, lambda d: d.update(unavailable=["nodes"]))),
     '"unavailable" is not a list'),
    ("unavailable not a list", json_answer(changed(BAD, lambda d: d.update(unavailable="callers"))),
     '"unavailable" is not a list'),
]

# Text that is markup, quotes, very long or right to left: shown as it is.
HOSTILE_NAMES = ("<img src=x onerror=\"window.pwned=1\">", "\"Quoted\" & 'single' &amp; </td></tr>",
                 "W" * 500, "מערכת לוח מודעות", "Ω" * 3 + " <b>bold</b>")
HOSTILE_WORDS = ("<script>window.pwned=2</script>", "‮reversed‬ text", "x" * 500)


class Feed:
    """What the feed answers: set by the test, read by the server threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.answers = {FEED_PATH: json_answer(document("Good Board")),
                        SECOND_FEED_PATH: json_answer(document("Second Board"))}
        self.requests = []
        self.times = []
        self.changed = threading.Event()

    def set(self, answer, path=FEED_PATH):
        with self.lock:
            self.answers[path] = answer
            self.changed.set()
            self.changed = threading.Event()

    def get(self, path):
        with self.lock:
            self.requests.append(path)
            self.times.append((path, time.monotonic()))
            return self.answers.get(path), self.changed

    def since(self, path, start):
        """When path was fetched from start on."""
        with self.lock:
            return [when for fetched, when in self.times if fetched == path and when >= start]

    def count(self, path):
        with self.lock:
            return self.requests.count(path)


def serve(feed, files):
    """An HTTP server on loopback: files (path to bytes) and the feed."""

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            answer, changed = feed.get(self.path)
            if self.path in files:
                answer = (200, "text/html; charset=utf-8" if self.path.endswith(".html") or self.path == "/"
                          else "text/javascript; charset=utf-8", files[self.path])
            if answer is None:
                answer = (404, "text/plain", b"not here")
            if answer == "hang":
                # Accepted, never answered, until the test changes the feed.
                changed.wait(LONGEST_HANG_SECONDS)
                self.close_connection = True
                return
            if answer == "drop":
                self.connection.shutdown(socket.SHUT_RDWR)
                self.close_connection = True
                return
            status, content_type, body = answer
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def example(name):
    with open(os.path.join(REPOSITORY, "examples", name), encoding="utf-8") as file:
        return file.read()


def live_page(seconds, colours=False):
    """live.html with another interval, with or without the BBS's colours."""
    page = example("live.html").replace('data-bbs-refresh-seconds="10"', f'data-bbs-refresh-seconds="{seconds}"', 1)
    return page if colours else page.replace(" data-bbs-colours>", ">", 1)


TWO_WIDGETS = f"""<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Two</title>
<link rel="icon" href="data:,"></head><body>
<div data-bbs-feed="{FEED_PATH}" data-bbs-show="nodes" data-bbs-refresh-seconds="{REFRESH_SECONDS}"></div>
<aside data-bbs-feed="{SECOND_FEED_PATH}" data-bbs-show="oneliners callers" data-bbs-refresh-seconds="1"></aside>
<script src="bbs-widget.js"></script></body></html>"""


def wait_good(browser, board, seconds):
    """The view once it shows board, live."""
    return browser.wait_until(view_when(f"!v.stale && v.board === {js_string(board)}"), seconds)


def tables_of(shown):
    return shown and {key: shown[key] for key in ("board", "callers", "nodes", "oneliners")}


def check_failures(browser, feed, checks):
    """Each failure from good to bad to good: the message within the
    interval plus the timeout, the good tables kept, none of the bad answer
    shown, and the next good answer live again."""
    recovery_seconds = 4 * REFRESH_SECONDS + TIMEOUT_SECONDS + SLACK_SECONDS
    for number, (case, answer, message) in enumerate(FAILURES):
        good = document(f"Good Board {number}", ("Ada Byron", f"Caller {number}"))
        feed.set(json_answer(good))
        if not isinstance(wait_good(browser, good["board"], recovery_seconds), dict):
            checks.expect(f"{case}: the good document shown first", False, browser.evaluate(view()))
            continue
        feed.set(answer)
        shown = browser.wait_until(view_when("v.stale"), REFRESH_SECONDS + TIMEOUT_SECONDS + SLACK_SECONDS)
        checks.expect(f"{case}: marked stale within the interval and the timeout, its message naming it",
                      isinstance(shown, dict) and message in shown["state"]
                      and shown["state"].startswith("Not up to date: "), shown and shown["state"])
        checks.expect(f"{case}: the last good tables kept, nothing of the bad answer shown",
                      isinstance(shown, dict) and tables_of(shown) == expected_view(good)
                      and "BAD" not in json.dumps(shown), tables_of(shown))
        recovered = document(f"Recovered Board {number}")
        feed.set(json_answer(recovered))
        shown = wait_good(browser, recovered["board"], recovery_seconds)
        checks.expect(f"{case}: the next good answer live again",
                      isinstance(shown, dict) and tables_of(shown) == expected_view(recovered)
                      and shown["state"].startswith("Live"), shown and shown["state"])


def check_documents(browser, feed, checks):
    """Good documents that are not the everyday one."""
    older = changed(document("Older Feed"), lambda d: d.pop("unavailable"))
    feed.set(json_answer(older))
    shown = wait_good(browser, "Older Feed", 3 * REFRESH_SECONDS)
    checks.expect("a feed without \"unavailable\" shown whole", tables_of(shown) == expected_view(older),
                  tables_of(shown))

    missing = changed(document("Missing Files"), lambda d: d.update(callers=[], oneliners=[],
                                                                     unavailable=["callers", "oneliners"]))
    feed.set(json_answer(missing))
    shown = wait_good(browser, "Missing Files", 3 * REFRESH_SECONDS)
    notes = shown and [shown["callers"], shown["oneliners"]]
    checks.expect("unavailable lists: not available, never 'No ... yet', the sysop's hint kept off the view",
                  isinstance(shown, dict) and all(len(rows) == 1 and "not available" in rows[0][0]
                                                  and "bbs-pages-check" not in rows[0][0] for rows in notes)
                  and shown["nodes"] == expected_view(missing)["nodes"], notes)
    hints = browser.evaluate("Array.from(document.querySelectorAll('tr[data-bbs-sysop]'), (tr) => tr.dataset.bbsSysop)")
    checks.expect("unavailable lists: the sysop's hint in the rows' data", len(hints) == 2
                  and all("bbs-pages-check" in hint for hint in hints), hints)
    for scheme in ("light", "dark"):
        browser.color_scheme(scheme)
        measured = browser.evaluate(CONTRAST)
        checks.expect(f"unavailable lists, {scheme}: every text at 4.5:1 or more", low_contrast(measured) == [],
                      low_contrast(measured))
    browser.send("Emulation.setEmulatedMedia", {"features": []})

    empty = changed(document("Empty Board"), lambda d: d.update(callers=[], oneliners=[]))
    feed.set(json_answer(empty))
    shown = wait_good(browser, "Empty Board", 3 * REFRESH_SECONDS)
    checks.expect("empty lists: no callers yet, no oneliners yet",
                  isinstance(shown, dict) and shown["callers"] == [["No callers yet."]]
                  and shown["oneliners"] == [["No oneliners yet."]], shown and [shown["callers"], shown["oneliners"]])

    never = changed(document("Odd Dates"), lambda d: d["callers"][0].update(loggedOn=None))
    feed.set(json_answer(never))
    shown = wait_good(browser, "Odd Dates", 3 * REFRESH_SECONDS)
    checks.expect("a caller whose date is no real one: unknown", tables_of(shown) == expected_view(never),
                  shown and shown["callers"])


GENERATED = "2024-03-16T12:00:00Z"


def newer_document(board):
    """A document as the newer feed writes it, under "no-locations" with a
    hidden sysop: generated, offsets, since, nodes in use for 12 min, 2 h
    5 min and 8 h, one by the hidden name, and colours."""
    return {
        "board": board, "generated": GENERATED,
        "callers": [{"callNumber": 7, "userName": "Ann", "baud": "2400", "node": 1,
                     "loggedOn": "2024-03-16T10:40:00+01:00"},
                    {"callNumber": 8, "userName": "Bo", "baud": "2400", "node": 2,
                     "loggedOn": "2024-10-27T02:30:00-03:30"},
                    {"callNumber": 9, "userName": "Cy", "baud": "2400", "node": 3, "loggedOn": "2024-03-16T10:40:00"}],
        "nodes": [{"node": 1, "inUse": True, "since": "2024-03-16T11:48:00Z", "handle": "Ann", "activity": "Chat"},
                  {"node": 2, "inUse": True, "since": "2024-03-16T09:55:00Z", "handle": "Bo", "activity": "Doors"},
                  {"node": 3, "inUse": True, "since": "2024-03-16T04:00:00Z"},
                  {"node": 4, "inUse": False, "since": "2024-03-15T04:00:00Z"}],
        "oneliners": [{"handle": "Ann", "words": "plain words"}],
        "unavailable": [],
    }


def visitor_time(text, zone):
    """A feed's time with offset in the visitor's zone, by Python's own tables."""
    return datetime.fromisoformat(text).astimezone(ZoneInfo(zone)).strftime("%Y-%m-%d %H:%M:%S") + " (your time)"


def check_newer_feed(browser, feed, checks):
    """The newer keys, in two visitor zones."""
    feed.set(json_answer(newer_document("Newer Feed")))
    shown = None
    for zone in ("America/New_York", "Asia/Tokyo"):
        # An override is cleared before another is taken.
        browser.send("Emulation.setTimezoneOverride", {"timezoneId": ""})
        browser.send("Emulation.setTimezoneOverride", {"timezoneId": zone})
        # The old page is left behind first: until the reload is done it
        # still shows the feed, in the zone before.
        browser.evaluate("window.beforeReload = true; location.reload()")
        browser.wait_until("document.readyState === 'complete' && window.beforeReload === undefined", 3 * REFRESH_SECONDS)
        shown = wait_good(browser, "Newer Feed", 3 * REFRESH_SECONDS)
        expected_callers = [["9", "Cy", "", "2400", "3", "2024-03-16 10:40:00 (BBS clock)"],
                            ["8", "Bo", "", "2400", "2", visitor_time("2024-10-27T02:30:00-03:30", zone)],
                            ["7", "Ann", "", "2400", "1", visitor_time("2024-03-16T10:40:00+01:00", zone)]]
        checks.expect(f"{zone}: times with an offset in the visitor's zone, without one as the BBS's clock; "
                      "no location, no location's cell text",
                      isinstance(shown, dict) and shown["callers"] == expected_callers, shown and shown["callers"])
        made = browser.evaluate(f"new Date({js_string(GENERATED)}).toLocaleTimeString([], "
                                "{hour: '2-digit', minute: '2-digit', second: '2-digit'})")
        checks.expect(f"{zone}: updated at the feed's generated time, in the visitor's zone",
                      isinstance(shown, dict) and shown["updated"].startswith("Updated " + made), [made, shown and shown["updated"]])
    checks.expect("nodes: for 12 min, for 2 h 5 min, 8 h marked possibly stale, in use by a hidden name",
                  isinstance(shown, dict) and shown["nodes"] == [
                      ["1", "Ann", "", "Chat", "for 12 min"], ["2", "Bo", "", "Doors", "for 2 h 5 min"],
                      ["3", "In use", "", "", "for 8 h 0 min (possibly stale: unchanged for 8 h)"],
                      ["4", "Waiting for call"]], shown and shown["nodes"])
    labels = browser.evaluate("Array.from(document.querySelectorAll('table[data-bbs-list=callers] tbody td'),"
                              " (td) => td.dataset.label || '')")
    checks.expect("a location left out has no label for the narrow layout", "Location" not in labels, labels)
    browser.send("Emulation.setTimezoneOverride", {"timezoneId": ""})


# Every run of each oneliner's coloured words: its text and colours as drawn.
COLOUR_RUNS = """Array.from(document.querySelectorAll('table[data-bbs-list=oneliners] tbody tr'), (tr) =>
  Array.from(tr.cells[1].querySelectorAll('.bbs-colours > span'), (span) => [span.textContent,
    getComputedStyle(span).color, getComputedStyle(span).backgroundColor]))"""

# All sixteen foregrounds on the black panel, then on blue, and dark pairs.
COLOURED_WORDS = [
    [{"text": f"c{fg} ", "fg": fg} for fg in range(16)],
    [{"text": f"b{fg} ", "fg": fg, "bg": 1} for fg in range(16)],
    [{"text": "default "}, {"text": "grey on grey", "fg": 8, "bg": 7}, {"text": " black", "fg": 0, "bg": 0}],
]


def coloured_document(board):
    doc = newer_document(board)
    doc["oneliners"] = [{"handle": f"H{i}", "words": "".join(r["text"] for r in runs), "wordsColours": runs}
                        for i, runs in enumerate(COLOURED_WORDS)]
    return doc


def check_colours(url, feed, checks):
    """With data-bbs-colours, each run in its own element in the BBS's
    palette, at 4.5:1 or more in both schemes; the pairs that already are
    keep their palette colour. Without it, plain text. The page also sets
    its own stale hours."""
    feed.set(json_answer(coloured_document("Colours")))
    browser = Browser(url)
    try:
        browser.attach(url)
        shown = browser.wait_until(view_when("v.board === 'Colours'"), 10)
        runs = browser.evaluate(COLOUR_RUNS)[::-1]  # newest first on the page
        checks.expect("colours: one element per run, its text the run's",
                      [[run[0] for run in row] for row in runs] == [[r["text"] for r in rs] for rs in COLOURED_WORDS],
                      runs)
        checks.expect("colours: the words whole in their cell",
                      isinstance(shown, dict) and [row[1] for row in shown["oneliners"]]
                      == ["".join(r["text"] for r in rs) for rs in reversed(COLOURED_WORDS)], shown and shown["oneliners"])
        kept = {"c14 ": "rgb(255, 255, 85)", "c15 ": "rgb(255, 255, 255)", "b15 ": "rgb(255, 255, 255)",
                "c7 ": "rgb(170, 170, 170)", "default ": "rgb(170, 170, 170)"}
        drawn = {run[0]: run[1] for row in runs for run in row}
        checks.expect("colours: pairs at 4.5:1 keep the palette's colour", all(drawn.get(t) == c for t, c in kept.items()),
                      {t: drawn.get(t) for t in kept})
        checks.expect("data-bbs-stale-hours=\"10\": a node in use for 8 h not marked",
                      isinstance(shown, dict) and shown["nodes"][2] == ["3", "In use", "", "", "for 8 h 0 min"],
                      shown and shown["nodes"])
        checks.expect("colours: backgrounds from the palette", runs and runs[1][0][2] == "rgb(0, 0, 170)", runs and runs[1][0])
        for scheme in ("light", "dark"):
            browser.color_scheme(scheme)
            measured = browser.evaluate(CONTRAST)
            checks.expect(f"colours, {scheme}: all {len(measured)} texts at 4.5:1 or more", low_contrast(measured) == [],
                          low_contrast(measured))
        browser.send("Emulation.setEmulatedMedia", {"features": []})
    finally:
        browser.close()
    plain = Browser(url.replace("/colours.html", "/"))
    try:
        plain.attach(url.replace("/colours.html", "/"))
        plain.wait_until(view_when("v.board === 'Colours'"), 10)
        spans = plain.evaluate("document.querySelectorAll('.bbs-colours').length")
        checks.expect("without data-bbs-colours: plain text", spans == 0, spans)
    finally:
        plain.close()
        feed.set(json_answer(document("Good Board")))


# Counts the changes of the widget's live region, the only text a screen
# reader announces by itself.
COUNT_ANNOUNCEMENTS = """(() => {
  window.announcements = 0;
  new MutationObserver(() => { window.announcements += 1; })
      .observe(document.querySelector('.bbs-state'), {childList: true, characterData: true, subtree: true});
})()"""


def check_announcements(browser, feed, checks):
    """Refreshes that change nothing announce nothing; a failure, however
    often retried, is announced once, and so is the recovery."""
    feed.set(json_answer(document("Quiet Board")))
    wait_good(browser, "Quiet Board", 3 * REFRESH_SECONDS)
    browser.evaluate(COUNT_ANNOUNCEMENTS)
    feed.set(json_answer(document("Quiet Board", ("Someone New", "Nia Okafor"))))
    time.sleep(3 * REFRESH_SECONDS)
    live = browser.evaluate("window.announcements")
    feed.set(json_answer({"error": "gone"}, 500))
    time.sleep(4 * REFRESH_SECONDS)  # at least two failed fetches, backing off
    failing = browser.evaluate("window.announcements")
    feed.set(json_answer(document("Quiet Board")))
    wait_good(browser, "Quiet Board", 4 * REFRESH_SECONDS + TIMEOUT_SECONDS + SLACK_SECONDS)
    time.sleep(2 * REFRESH_SECONDS)
    recovered = browser.evaluate("window.announcements")
    checks.expect("announced: nothing while live, once on failing, once on recovering",
                  [live, failing, recovered] == [0, 1, 2], [live, failing, recovered])


def check_hostile(browser, feed, checks):
    """Markup, quotes, 500 letters, right to left: text, exactly; the same
    elements as for plain names; no script run; the page no wider."""
    plain = document("Plain", tuple(f"Name {i}" for i in range(len(HOSTILE_NAMES))),
                     tuple(f"Words {i}" for i in range(len(HOSTILE_WORDS))))
    feed.set(json_answer(plain))
    plain_shown = wait_good(browser, "Plain", 3 * REFRESH_SECONDS)
    hostile = document("<h1>Board</h1> & \"Co\"", HOSTILE_NAMES, HOSTILE_WORDS)
    feed.set(json_answer(hostile))
    shown = wait_good(browser, hostile["board"], 3 * REFRESH_SECONDS)
    checks.expect("hostile text shown exactly as text", tables_of(shown) == expected_view(hostile), tables_of(shown))
    checks.expect("no element made from it, no script run",
                  isinstance(shown, dict) and isinstance(plain_shown, dict)
                  and shown["elements"] == plain_shown["elements"] and shown["scripts"] == 1
                  and browser.evaluate("window.pwned === undefined"), shown and shown["elements"])
    for width in (360, 1000):
        browser.viewport(width, 800)
        layout = browser.evaluate(LAYOUT)
        checks.expect(f"500-letter names at {width} px: the page does not scroll sideways",
                      layout["scrollWidth"] <= layout["clientWidth"], layout)
    # On a phone the cards wrap them; only a wide table's own box may scroll.
    browser.viewport(360, 800)
    layout = browser.evaluate(LAYOUT)
    checks.expect("500-letter names at 360 px: wrapped in their cards", layout["boxesScrolling"] == 0, layout)
    browser.send("Emulation.clearDeviceMetricsOverride")


def check_two_widgets(url, feed, checks):
    """Two widgets, two feeds, two lists of lists: one failing leaves the
    other live."""
    browser = Browser(url)
    try:
        browser.attach(url)
        first = browser.wait_until(view_when("v.board === 'Good Board'", 0), 10)
        second = browser.wait_until(view_when("v.board === 'Second Board'", 1), 10)
        checks.expect("two widgets: each shows its own lists of its own feed, in the order named",
                      isinstance(first, dict) and isinstance(second, dict)
                      and first["lists"] == ["nodes"] and first["nodes"] == expected_view(document("Good Board"))["nodes"]
                      and second["lists"] == ["oneliners", "callers"]
                      and second["callers"] == expected_view(document("Second Board"))["callers"],
                      [first and first["lists"], second and second["lists"]])
        feed.set("hang")
        first = browser.wait_until(view_when("v.stale", 0), REFRESH_SECONDS + TIMEOUT_SECONDS + SLACK_SECONDS)
        feed.set(json_answer(document("Second Board, later")), SECOND_FEED_PATH)
        second = browser.wait_until(view_when("v.board === 'Second Board, later'", 1), 3)
        checks.expect("two widgets: the first's feed hangs, the second stays live and goes on",
                      isinstance(first, dict) and isinstance(second, dict) and not second["stale"],
                      [first and first["state"], second and second["state"]])
    finally:
        feed.set(json_answer(document("Good Board")))
        browser.close()


def check_hidden(url, feed, checks):
    """A hidden page fetches nothing, and fetches at once when shown: well
    before its next fetch would be due."""
    browser = Browser(url)
    watch = 2.5 * HIDDEN_PAGE_SECONDS
    try:
        browser.attach(url)
        browser.wait_until(view_when("v.state.startsWith('Live')"), 10)
        before = feed.count(FEED_PATH)
        time.sleep(watch)
        visible = feed.count(FEED_PATH) - before
        browser.window_state("minimized")
        checks.expect("the minimized page is hidden", browser.evaluate("document.hidden"), True)
        time.sleep(0.5)  # a fetch already under way may end
        before = feed.count(FEED_PATH)
        time.sleep(watch)
        hidden = feed.count(FEED_PATH) - before
        checks.expect(f"a hidden page stops fetching ({visible} fetches in {watch:g} s shown, {hidden} hidden)",
                      visible >= 2 and hidden == 0, [visible, hidden])
        before = feed.count(FEED_PATH)
        browser.window_state("normal")
        deadline = time.monotonic() + HIDDEN_PAGE_SECONDS / 4
        while feed.count(FEED_PATH) == before and time.monotonic() < deadline:
            time.sleep(0.05)
        checks.expect("shown again, it fetches at once", feed.count(FEED_PATH) > before, feed.count(FEED_PATH) - before)
    finally:
        browser.close()


def check_back_off(url, feed, checks):
    """A feed that keeps failing is asked less and less often, but at least
    every four intervals (one second each here)."""
    browser = Browser(url)
    try:
        browser.attach(url)
        browser.wait_until(view_when("v.state.startsWith('Live')"), 10)
        feed.set(json_answer({"error": "down for a while"}, 500))
        start = time.monotonic()
        time.sleep(BACK_OFF_WATCH_SECONDS)
        fetches = feed.since(FEED_PATH, start)
        # The last gap runs on to now.
        gaps = [round(b - a, 1) for a, b in zip(fetches, fetches[1:] + [time.monotonic()])]
        # Without backing off, one fetch a second; with it, gaps of 1, 2, 4, 4 ... s.
        checks.expect(f"a failing feed backed off: {len(fetches)} fetches in {BACK_OFF_WATCH_SECONDS} s, gaps {gaps}",
                      3 <= len(fetches) <= BACK_OFF_WATCH_SECONDS / 2 and max(gaps) >= 3.5
                      and max(gaps) <= 4 + SLACK_SECONDS, gaps)
        feed.set(json_answer(document("Back Again")))
        shown = wait_good(browser, "Back Again", 4 + TIMEOUT_SECONDS + SLACK_SECONDS)
        checks.expect("backed off, it still sees the feed come back", isinstance(shown, dict), shown and shown["state"])
    finally:
        feed.set(json_answer(document("Good Board")))
        browser.close()


def check_file(checks):
    """live.html opened as a file, its script beside it."""
    directory = tempfile.mkdtemp(prefix="bbs-widget-file-")
    try:
        for name in ("live.html", "bbs-widget.js"):
            shutil.copy(os.path.join(REPOSITORY, "examples", name), directory)
        url = "file://" + os.path.join(directory, "live.html")
        browser = Browser(url)
        try:
            browser.attach(url)
            shown = browser.wait_until(view_when("v.stale"), 10)
            checks.expect("opened as a file: it says it must be served by the web server",
                          isinstance(shown, dict) and "must be served by the web server" in shown["state"],
                          shown and shown["state"])
        finally:
            browser.close()
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    require(CHROMIUM)
    checks = Checks("widget")
    feed = Feed()
    widget = example("bbs-widget.js").encode()
    files = {"/": live_page(REFRESH_SECONDS).encode(), "/hidden.html": live_page(HIDDEN_PAGE_SECONDS).encode(),
             "/quick.html": live_page(1).encode(),
             "/bbs-widget.js": widget, "/two.html": TWO_WIDGETS.encode(),
             "/colours.html": live_page(REFRESH_SECONDS, colours=True).replace(
                 " data-bbs-colours>", ' data-bbs-colours data-bbs-stale-hours="10">', 1).encode()}
    server = serve(feed, files)
    base = f"http://127.0.0.1:{server.server_port}"
    try:
        browser = Browser(base + "/")
        try:
            browser.attach(base + "/")
            check_failures(browser, feed, checks)
            check_documents(browser, feed, checks)
            check_newer_feed(browser, feed, checks)
            check_announcements(browser, feed, checks)
            check_hostile(browser, feed, checks)
        finally:
            browser.close()
        feed.set(json_answer(document("Good Board")))
        check_colours(base + "/colours.html", feed, checks)
        check_two_widgets(base + "/two.html", feed, checks)
        check_hidden(base + "/hidden.html", feed, checks)
        check_back_off(base + "/quick.html", feed, checks)
        check_file(checks)
        asked = [path for path in feed.requests if "favicon" in path]
        checks.expect("no favicon asked for", asked == [], asked)
    finally:
        server.shutdown()
        server.server_close()
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
