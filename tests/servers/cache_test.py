#!/usr/bin/env python3
"""cache_test.py - the micro-caches of demo/conf (nginx's FastCGI cache,
Apache's mod_cache) in front of the four programs: a second request within
the lifetime is answered from the cache with the program's own bytes,
whatever its query string or a reload's headers; after the lifetime the
program runs again, so a caller who logs on shows within lifetime + 1 s;
and nothing but the four programs is run or cached."""

import http.client
import os
import re
import subprocess
import sys
import tempfile
import time

from serving import FEED, PROGRAMS, URL_PATH, Site, arguments, page_body, require, start_apache_cache, start_nginx_cache

SERVERS = {
    "nginx-cache": (("nginx", "fcgiwrap"), start_nginx_cache),
    "apache2-cache": (("apache2", "/usr/lib/apache2/modules/mod_cache_disk.so"), start_apache_cache),
}
# The pages' lifetime in both configurations; the feed's is its own max-age.
PAGE_LIFETIME = 1
# What a cached answer's X-Cache starts with ("HIT from 127.0.0.1" under Apache).
HIT = "HIT"
# Requests that tell the same answer from the cache: a query string (which
# the programs never read) and a reload's headers.
SAME_ANSWER_REQUESTS = [
    ("the same URL again", "", {}),
    ("a query string", "?visitor=42", {}),
    ("a reload (Cache-Control: no-cache)", "", {"Cache-Control": "no-cache", "Pragma": "no-cache"}),
]
NEW_CALLER = "caller   2001; Cachet Probe; |11Gander|08, |15NL; 33600; 2; 2024-03-17 08:15\nnode 1; waiting\n"
NEW_CALLER_NAME = b"Cachet Probe"


class Checks:
    def __init__(self, server_name):
        self.server_name = server_name
        self.failures = 0

    def expect(self, case, condition, observed):
        print(f"{'ok  ' if condition else 'FAIL'} {self.server_name}: {case}: {observed}")
        self.failures += not condition


def get(port, path, headers=None, method="GET"):
    """status, X-Cache's first word, body."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    try:
        connection.request(method, URL_PATH + path, headers=headers or {})
        answer = connection.getresponse()
        return answer.status, (answer.getheader("X-Cache") or "").split(" ")[0], answer.read()
    finally:
        connection.close()


def lifetime(answer):
    header = answer.partition(b"\r\n\r\n")[0].decode("latin-1")
    found = re.search(r"^Cache-Control:.*max-age=(\d+)", header, re.IGNORECASE | re.MULTILINE)
    return int(found.group(1)) if found else PAGE_LIFETIME


def answered_within_lifetime(port, program, seconds, suffix, headers):
    """Runs the program through the cache, then asks again at once; a busy
    machine that lets the lifetime pass between the two gets two more tries."""
    for _ in range(3):
        status, cache, _ = get(port, program)
        while cache == HIT:  # an answer cached earlier: wait for a run of our own
            time.sleep(0.05)
            status, cache, _ = get(port, program)
        ran = time.time()
        answer = get(port, program + suffix, headers)
        if time.time() - ran < seconds:
            return answer
    raise RuntimeError(f"{program}: three tries each took the whole lifetime of {seconds} s")


def check_answers_from_cache(site, server, checks):
    for program in PROGRAMS + (FEED,):
        own = site.run_direct(program)
        for case, suffix, headers in SAME_ANSWER_REQUESTS:
            status, cache, body = answered_within_lifetime(server.port, program, lifetime(own), suffix, headers)
            checks.expect(f"{program}, {case}, within the lifetime: from the cache, the program's own bytes",
                          status == 200 and cache == HIT and body == page_body(own), (status, cache, len(body)))


def log_caller_on(site, sample_bbs):
    with tempfile.TemporaryDirectory() as scratch:
        description = os.path.join(scratch, "caller.txt")
        with open(description, "w", encoding="utf-8") as file:
            file.write(NEW_CALLER)
        subprocess.run([sample_bbs, "write", description, scratch], check=True, timeout=30)
        with open(os.path.join(scratch, "callers.dat"), "rb") as file:
            record = file.read()
    with open(os.path.join(site.data_dir, "callers.dat"), "ab") as file:
        file.write(record)


def check_program_runs_again(site, server, options, checks):
    """Cached, then a caller logs on: the cache keeps the old answer, then
    after the lifetime the program runs again (not a HIT) and shows him."""
    programs = ("tembrix", FEED)
    for program in programs:
        get(server.port, program)
    log_caller_on(site, options.sample_bbs)
    changed = time.time()
    for program in programs:
        limit = lifetime(site.run_direct(program)) + 1
        answer = None
        last_without = changed
        while time.time() < changed + limit + 2:
            asked = time.time()
            answer = get(server.port, program)
            if NEW_CALLER_NAME in answer[2]:
                break
            last_without = asked
            time.sleep(0.05)
        shown = answer is not None and NEW_CALLER_NAME in answer[2]
        checks.expect(f"{program}: after the lifetime the program runs again; the new caller within {limit} s",
                      shown and answer[0] == 200 and answer[1] != HIT and last_without - changed <= limit,
                      f"last answer without him asked {last_without - changed:.2f} s after the change;"
                      f" first with him: {answer[:2] if shown else 'none'}")


def check_nothing_else(site, server, checks):
    """A .cfg names the data directory and bbs-pages-check reports on it:
    neither is sent nor kept in the cache."""
    for path in ("tembrix.cfg", "bbs-pages-check", "tembrix.cfg?x"):
        for _ in range(2):
            status, cache, body = get(server.port, path)
        checks.expect(f"{path} requested twice", status >= 400 and cache != HIT
                      and site.data_dir.encode() not in body, (status, cache, body[:60]))


def main():
    options = arguments(lambda parser: parser.add_argument("--server", required=True, choices=SERVERS))
    commands, start = SERVERS[options.server]
    require(*commands)
    site = Site(options)
    try:
        with start(site) as server:
            checks = Checks(options.server)
            check_answers_from_cache(site, server, checks)
            check_nothing_else(site, server, checks)
            check_program_runs_again(site, server, options, checks)
            if checks.failures:
                print(server.logs())
    finally:
        site.remove()
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
