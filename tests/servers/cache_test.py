#!/usr/bin/env python3
"""cache_test.py - the micro-caches of demo/conf (nginx's FastCGI cache,
Apache's mod_cache) in front of the four programs: a second request within
the lifetime is answered from the cache with the program's own bytes,
whatever its query string or a reload's headers; after the lifetime the
program runs again, so a caller who logs on shows within lifetime + 1 s;
and nothing but the four programs is run or cached (the allow-list's
requests of http_test.py)."""

import sys
import time

from caching import NEW_CALLER, NEW_CALLER_NAME, cgi_header, get, lifetime
from http_test import HOSTILE_REQUESTS, check_hostile_requests
from serving import (FEED, PROGRAMS, URL_PATH, Site, arguments, log_caller_on, page_body, require, start_apache_cache,
                     start_nginx_cache)

SERVERS = {
    "nginx-cache": (("nginx", "fcgiwrap"), start_nginx_cache),
    "apache2-cache": (("apache2", "/usr/lib/apache2/modules/mod_cache_disk.so"), start_apache_cache),
}
# What a cached answer's X-Cache starts with ("HIT from 127.0.0.1" under Apache).
HIT = "HIT"
# Requests that tell the same answer from the cache: a query string (which
# the programs never read) and a reload's headers.
SAME_ANSWER_REQUESTS = [
    ("the same URL again", "", {}),
    ("a query string", "?visitor=42", {}),
    ("a reload (Cache-Control: no-cache)", "", {"Cache-Control": "no-cache", "Pragma": "no-cache"}),
]


class Checks:
    def __init__(self, server_name):
        self.server_name = server_name
        self.failures = 0

    def expect(self, case, condition, observed):
        print(f"{'ok  ' if condition else 'FAIL'} {self.server_name}: {case}: {observed}")
        self.failures += not condition


def answered_within_lifetime(port, program, seconds, suffix, headers):
    """Runs the program through the cache, then asks again at once; a busy
    machine that lets the lifetime pass between the two gets two more tries."""
    path = URL_PATH + program
    for _ in range(3):
        cache = HIT
        # An answer cached earlier lives at most lifetime + 1 s: wait for a run of our own.
        for _ in range(int((seconds + 2) / 0.05)):
            cache = get(port, path).cache
            if cache != HIT:
                break
            time.sleep(0.05)
        ran = time.time()
        answer = get(port, path + suffix, headers)
        if cache != HIT and time.time() - ran < seconds:
            return answer
    raise RuntimeError(f"{program}: no run of the program followed at once by a second request in three tries")


def check_answers_from_cache(site, server, checks):
    """From the cache: the program's body and every field of its CGI header
    (the feed's Cache-Control and Access-Control-Allow-Origin among them)."""
    for program in PROGRAMS + (FEED,):
        own = site.run_direct(program)
        for case, suffix, headers in SAME_ANSWER_REQUESTS:
            answer = answered_within_lifetime(server.port, program, lifetime(own), suffix, headers)
            lost = {name: value for name, value in cgi_header(own).items() if answer.headers.get(name) != value}
            checks.expect(f"{program}, {case}, within the lifetime: from the cache, the program's own bytes"
                          " and header fields", answer.status == 200 and answer.cache == HIT
                          and answer.body == page_body(own) and not lost,
                          (answer.status, answer.cache, len(answer.body), f"fields not passed on: {lost}"))


def check_program_runs_again(site, server, options, checks):
    """Cached, then a caller logs on: the cache keeps the old answer, then
    after the lifetime the program runs again (not a HIT) and shows him.
    The URLs are asked in turn, every 50 ms, until each shows him."""
    limits = {program: lifetime(site.run_direct(program)) + 1 for program in ("tembrix", FEED)}
    for program in limits:
        get(server.port, URL_PATH + program)
    log_caller_on(site, options.sample_bbs, NEW_CALLER)
    changed = time.time()
    last_without = dict.fromkeys(limits, changed)
    first_with = {}
    while len(first_with) < len(limits) and time.time() < changed + max(limits.values()) + 2:
        for program in sorted(set(limits) - set(first_with)):
            asked = time.time()
            answer = get(server.port, URL_PATH + program)
            if NEW_CALLER_NAME in answer.body:
                first_with[program] = answer.status, answer.cache
            else:
                last_without[program] = asked
        time.sleep(0.05)
    for program, limit in limits.items():
        shown = first_with.get(program)
        checks.expect(f"{program}: after the lifetime the program runs again; the new caller within {limit} s",
                      shown is not None and shown[0] == 200 and shown[1] != HIT
                      and last_without[program] - changed <= limit,
                      f"last answer without him asked {last_without[program] - changed:.2f} s after the change;"
                      f" first with him: {shown}")


def check_nothing_else(site, server, checks):
    """The allow-list's table of requests for anything but a page, through
    the cache: 403 or 404 with nothing of the file, and, asked twice, never
    an answer from the cache."""
    check_hostile_requests(site, server, checks)
    for case, request in HOSTILE_REQUESTS:
        for _ in range(2):
            answer = get(server.port, URL_PATH + request)
        checks.expect(f"{case} ({request}) asked twice: not from the cache", answer.cache != HIT,
                      (answer.status, answer.cache))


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
