#!/usr/bin/env python3
"""http_test.py - one real web server serving the pages over HTTP, with the
snippet in the demo's configuration or in a copy of Debian's own: each page
arrives whole; a missing .cfg or data file gets the answer recorded here for
that server (docs/web-servers.md, troubleshooting); and nothing else in the
CGI directory is ever sent or run, however it is asked for."""

import contextlib
import json
import os
import sys

from serving import BOARD_NAME, FEED, PROGRAMS, SERVERS, Site, as_root, arguments, fetch, page_body, require, same_answer

MISSING_CONFIG_MESSAGES = {
    "tembrix": b"Oh Crap!! VORPA.CFG not found!!!\r\n",
    "quandelo": b"Oh Crap!! QUANDELO.CFG not found!!!\r\n",
    "5morvane": b"Oh Crap!! PRALIX.CFG not found!!!\r\n",
}

# A data file that cannot be opened leaves the program's response empty, no
# header at all; each server turns that into an error page of its own.
# (status, media type, a text of the server's page, a line in its error log)
EMPTY_RESPONSE_ANSWERS = {
    "lighttpd": (500, "text/html", b"<title>500 Internal Server Error</title>", None),
    "apache2-cgid": (500, "text/html", b"<title>500 Internal Server Error</title>",
                     "End of script output before headers: {program}"),
    "apache2-cgi": (500, "text/html", b"<title>500 Internal Server Error</title>",
                    "End of script output before headers: {program}"),
    "nginx": (502, "text/plain", b"An error occurred while reading CGI reply (no response received)", None),
}

# Files a CGI directory comes to hold besides the programs: an editor's and
# dpkg's copies of a .cfg (which name the BBS's data directory), and files
# dropped in later, one of them a program of its own. A run of it shows
# RUN_MARKER, which its own bytes do not hold.
RUN_MARKER = b"dropped program ran: 42"
DROPPED_PROGRAM = b"#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\n'\necho \"dropped program ran: $((6 * 7))\"\n"
NOTES_MARKER = b"sysop's private notes"
# (name, content: "cfg" for a copy of tembrix.cfg, or bytes, mode)
STRAY_FILES = [
    ("tembrix.cfg~", "cfg", 0o644),
    (".tembrix.cfg.swp", "cfg", 0o644),
    ("quandelo.cfg.bak", "cfg", 0o644),
    ("5morvane.cfg.dpkg-old", "cfg", 0o644),
    ("dropped", DROPPED_PROGRAM, 0o755),
    ("tembrix.old", DROPPED_PROGRAM, 0o755),
    ("notes.txt", NOTES_MARKER + b"\n", 0o644),
    ("notes", NOTES_MARKER + b"\n", 0o755),
]

# Requests for anything but a program's own page, after /cgi-bin/bbs/: each
# answers 403 or 404, with none of the files' bytes and no run of them.
HOSTILE_REQUESTS = [
    ("a .cfg", "tembrix.cfg"),
    ("the feed's .cfg", "bbs-status.cfg"),
    ("an editor's backup", "tembrix.cfg~"),
    ("an editor's swap file", ".tembrix.cfg.swp"),
    ("a .bak", "quandelo.cfg.bak"),
    ("dpkg's old copy", "5morvane.cfg.dpkg-old"),
    ("a dropped program", "dropped"),
    ("a dropped program named like a page", "tembrix.old"),
    ("a dropped text file", "notes.txt"),
    ("a dropped executable text file", "notes"),
    ("bbs-pages-check", "bbs-pages-check"),
    ("%2e for the dot", "tembrix%2ecfg"),
    ("%2E for the dot", "tembrix%2Ecfg"),
    ("%7e for the tilde", "tembrix.cfg%7e"),
    ("%-escaped name of a dropped program", "%64ropped"),
    ("%2e%2e out of a program's name", "tembrix/%2e%2e/tembrix.cfg"),
    ("a dot segment", "tembrix/../tembrix.cfg"),
    ("a .cfg with a query string", "tembrix.cfg?x=1"),
    ("a trailing slash", "tembrix/"),
    ("extra path info", "tembrix/extra"),
    ("extra path info naming a .cfg", "quandelo/quandelo.cfg"),
    ("the directory itself", ""),
]

# A program's own URL with a query string is still that program's page.
QUERY_REQUESTS = ["tembrix?page=2", "quandelo?node=1&x=%2e%2e", "5morvane?", FEED + "?callback=x"]

DATA_FILES = {"tembrix": "callers.dat", "5morvane": "oneliner.dat"}


class Checks:
    def __init__(self, server_name):
        self.server_name = server_name
        self.failures = 0

    def expect(self, case, condition, observed):
        verdict = "ok  " if condition else "FAIL"
        print(f"{verdict} {self.server_name}: {case}: {observed!r}")
        if not condition:
            self.failures += 1


@contextlib.contextmanager
def moved_away(path):
    """The file is gone for the duration, then back as it was."""
    aside = path + ".aside"
    os.rename(path, aside)
    try:
        yield
    finally:
        os.rename(aside, path)


@contextlib.contextmanager
def unreadable(path):
    mode = os.stat(path).st_mode
    os.chmod(path, 0o600)
    try:
        yield
    finally:
        os.chmod(path, mode)


def check_pages(site, server, checks):
    for program in PROGRAMS:
        response = fetch(server.port, program)
        own = page_body(site.run_direct(program))
        checks.expect(f"{program} page", response.status == 200 and response.media_type() == "text/html"
                      and response.body == own and b"</html>" in own, response)


def check_missing_configs(site, server, checks):
    for program in PROGRAMS:
        with moved_away(os.path.join(site.cgi_dir, program + ".cfg")):
            response = fetch(server.port, program)
        checks.expect(f"{program} without {program}.cfg", response.status == 500
                      and response.media_type() == "text/plain"
                      and response.body == MISSING_CONFIG_MESSAGES[program], response)
    if as_root():
        # The servers run as www-data: a .cfg it may not read counts as missing.
        with unreadable(os.path.join(site.cgi_dir, "quandelo.cfg")):
            response = fetch(server.port, "quandelo")
        checks.expect("quandelo with quandelo.cfg unreadable", response.status == 500
                      and response.body == MISSING_CONFIG_MESSAGES["quandelo"], response)


@contextlib.contextmanager
def stray_files(site):
    """STRAY_FILES in the CGI directory while the server runs, as a sysop's
    editor, dpkg or anyone with write access leaves them."""
    with open(os.path.join(site.cgi_dir, "tembrix.cfg"), "rb") as file:
        config = file.read()
    paths = []
    try:
        for name, content, mode in STRAY_FILES:
            path = os.path.join(site.cgi_dir, name)
            with open(path, "wb") as file:
                file.write(config if content == "cfg" else content)
            os.chmod(path, mode)
            paths.append(path)
        yield
    finally:
        for path in paths:
            os.remove(path)


def check_hostile_requests(site, server, checks):
    leaks = {"the data directory": site.data_dir.encode(), "a run of the dropped program": RUN_MARKER,
             "the dropped program's bytes": b"#!/bin/sh", "the notes' bytes": NOTES_MARKER,
             "a listing of the directory": b"tembrix.cfg"}
    with stray_files(site):
        for case, request in HOSTILE_REQUESTS:
            response = fetch(server.port, request)
            leaked = [what for what, text in leaks.items() if text in response.body]
            checks.expect(f"{case} ({request}): 403 or 404, nothing of it sent{', but ' + ', '.join(leaked) if leaked else ''}",
                          response.status in (403, 404) and not leaked, response)
        for request in QUERY_REQUESTS:
            program = request.partition("?")[0]
            response = fetch(server.port, request)
            checks.expect(f"{request}: the program's own answer", response.status == 200
                          and same_answer(response.body, page_body(site.run_direct(program))), response)


def log_text(site, name):
    with open(site.path("log", name), "rb") as file:
        return file.read().decode("latin-1")


def check_empty_response(site, server, checks, case, program):
    status, media_type, text, log_line = EMPTY_RESPONSE_ANSWERS[server.name.removesuffix("-debian")]
    response = fetch(server.port, program)
    logged = log_line is None or log_line.format(program=program) in log_text(site, server.error_log)
    checks.expect(case, response.status == status and response.media_type() == media_type
                  and text in response.body and b"Harbour Lights" not in response.body and logged, response)


def check_missing_data(site, server, checks):
    for program, data_file in DATA_FILES.items():
        with moved_away(os.path.join(site.data_dir, data_file)):
            check_empty_response(site, server, checks, f"{program} without {data_file}", program)
    if as_root():
        # The servers run as www-data: a file it may not read is as good as missing.
        with unreadable(os.path.join(site.data_dir, "callers.dat")):
            check_empty_response(site, server, checks, "tembrix with callers.dat unreadable", "tembrix")

    # quandelo writes its header before it opens any node file: a missing
    # node file gives a page that stops after the nodes before it, and the
    # server passes it on as a success.
    with moved_away(os.path.join(site.data_dir, "chat3.dat")):
        response = fetch(server.port, "quandelo")
        own = page_body(site.run_direct("quandelo"))
    checks.expect("quandelo without chat3.dat", response.status == 200 and response.media_type() == "text/html"
                  and response.body == own and own.count(b"</TR>\r\n") == 2 and b"</table>" not in own, response)


def check_feed(site, server, checks):
    """The JSON feed: 200, application/json, a body that parses, and the
    same document as the program's own answer (but for when each was
    made, which may be a second apart); a missing .cfg is a 500
    with a JSON error."""
    response = fetch(server.port, FEED)
    own = page_body(site.run_direct(FEED))
    try:
        document = json.loads(response.body.decode("utf-8"))
    except ValueError:
        document = None
    checks.expect("bbs-status feed", response.status == 200 and response.media_type() == "application/json"
                  and same_answer(response.body, own) and isinstance(document, dict)
                  and document.get("board") == BOARD_NAME and len(document.get("callers", [])) > 0, response)
    config = os.path.join(site.cgi_dir, FEED + ".cfg")
    cases = [("bbs-status without bbs-status.cfg", moved_away)]
    if as_root():
        # The servers run as www-data: a .cfg it may not read counts as missing.
        cases.append(("bbs-status with bbs-status.cfg unreadable", unreadable))
    for case, change in cases:
        with change(config):
            response = fetch(server.port, FEED)
        try:
            error = json.loads(response.body.decode("utf-8")).get("error", "")
        except (ValueError, AttributeError):
            error = ""
        checks.expect(case, response.status == 500 and response.media_type() == "application/json"
                      and "bbs-status.cfg" in error, response)


def main():
    options = arguments(lambda parser: parser.add_argument("--server", required=True, choices=SERVERS))
    commands, start = SERVERS[options.server]
    require("curl", *commands)
    site = Site(options)
    try:
        with start(site) as server:
            checks = Checks(server.name)
            check_pages(site, server, checks)
            check_missing_configs(site, server, checks)
            check_hostile_requests(site, server, checks)
            check_missing_data(site, server, checks)
            check_feed(site, server, checks)
            if checks.failures:
                print(server.logs())
    finally:
        site.remove()
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
