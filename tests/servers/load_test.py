#!/usr/bin/env python3
"""load_test.py - the FastCGI micro-cache under load. One nginx
(demo/conf/nginx-cache.conf) serves bbs-status and tembrix behind its
cache, the same programs uncached, and their answers' bytes as static
files; wrk puts the same 256 connections on each in turn, with a new
connection per request and with keep-alive. Every answer must be a whole
2xx, and behind the cache each program may run only a few times a second
however many requests come; a caller who logs on shows through the cache
within its lifetime plus one second. The rates are printed as a table,
never asserted: speed is the benchmark's (bench/run.sh, which runs this
with --figures-only and --figures-json)."""

import collections
import json
import os
import re
import subprocess
import sys
import time

from caching import NEW_CALLER, NEW_CALLER_NAME, get, lifetime
from serving import URL_PATH, Site, arguments, log_caller_on, page_body, require, start_nginx_cache

CONNECTIONS = 256
SECONDS = 3
THREADS = 2
# Where nginx-cache.conf's static server finds each answer's bytes.
STATIC_FILES = {"bbs-status": "bbs-status.json", "tembrix": "tembrix.html"}
MODES = {"new connection": ["--header", "Connection: close"], "keep-alive": []}
# Behind the cache a program runs once per lifetime; two in one second
# happen when an expiry falls near a second's edge. More means the cache
# let requests through.
RUNS_PER_SECOND_LIMIT = 3
WHOLE_ANSWERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "whole_answers.lua")


class Checks:
    def __init__(self, asserting):
        self.asserting = asserting
        self.failures = 0

    def expect(self, case, condition, observed):
        if not self.asserting:
            return
        print(f"{'ok  ' if condition else 'FAIL'} {case}: {observed}")
        self.failures += not condition


def wrk(port, path, expected_length, mode):
    """One run: (requests per second, the whole_answers counts, start, end)."""
    command = ["wrk", "--threads", str(THREADS), "--connections", str(CONNECTIONS), "--duration", f"{SECONDS}s",
               "--timeout", "10s", "--script", WHOLE_ANSWERS, *MODES[mode], f"http://127.0.0.1:{port}{path}"]
    start = time.time()
    result = subprocess.run(command, capture_output=True, text=True, timeout=SECONDS + 60,
                            env=dict(os.environ, EXPECTED_LENGTH=str(expected_length)))
    end = time.time()
    rate = re.search(r"^Requests/sec:\s*([\d.]+)", result.stdout, re.MULTILINE)
    whole = re.search(r"^whole: (.*)$", result.stdout, re.MULTILINE)
    if result.returncode != 0 or rate is None or whole is None:
        raise RuntimeError(f"wrk failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    fields = whole.group(1).split()
    counts = {name: int(value) for name, value in zip(fields[::2], fields[1::2])}
    return float(rate.group(1)), counts, start, end


def program_runs(site, port, path, start, end):
    """From nginx's access log: for each second of the run, the answers the
    program made (MISS, EXPIRED) and those given the previous answer while
    it ran (UPDATING)."""
    runs = collections.Counter()
    updating = collections.Counter()
    with open(site.path("log", "nginx-access.log"), encoding="latin-1") as log:
        for line in log:
            fields = line.split()
            if len(fields) != 5 or fields[0] != str(port) or fields[2] != path:
                continue
            stamp = float(fields[1])
            if not start <= stamp <= end:
                continue
            if fields[4] in ("MISS", "EXPIRED"):
                runs[int(stamp)] += 1
            elif fields[4] == "UPDATING":
                updating[int(stamp)] += 1
    return runs, updating


def check_change_shows(site, server, options, lifetimes, checks):
    """Each URL is cached when a caller logs on; from then on every request
    asked more than lifetime + 1 s after the change must show him (nginx
    counts a lifetime in whole seconds, so an answer lives up to one more).
    The URLs are asked in turn, every 50 ms, until each shows him."""
    for program in STATIC_FILES:
        get(server.port, URL_PATH + program)
    log_caller_on(site, options.sample_bbs, NEW_CALLER)
    changed = time.time()
    last_without = dict.fromkeys(STATIC_FILES, changed)
    waiting = set(STATIC_FILES)
    while waiting and time.time() < changed + max(lifetimes.values()) + 3:
        for program in sorted(waiting):
            asked = time.time()
            answer = get(server.port, URL_PATH + program)
            if answer.status == 200 and NEW_CALLER_NAME in answer.body:
                waiting.discard(program)
            else:
                last_without[program] = asked
        time.sleep(0.05)
    for program in STATIC_FILES:
        limit = lifetimes[program] + 1
        checks.expect(f"{program}: the new caller shows through the cache within {limit} s",
                      program not in waiting and last_without[program] - changed <= limit,
                      f"last answer without him asked {last_without[program] - changed:.2f} s after the change,"
                      f" shown: {program not in waiting}")


def table(figures, runs_per_second):
    lines = [f"wrk, {THREADS} threads, {CONNECTIONS} connections, {SECONDS} s a run; the same nginx serving the"
             " answer's bytes as a static file, through its FastCGI micro-cache, and uncached (fcgiwrap):",
             "",
             "| Answer | Connections | Static, req/s | Cached, req/s | Uncached, req/s | Cached / static"
             " | Cached / uncached | Program runs/s (most in one second) |",
             "|---|---|---:|---:|---:|---:|---:|---:|"]
    for (program, mode), rates in figures.items():
        mean, most = runs_per_second[program, mode]
        lines.append(f"| {program} | {mode} | {rates['static']:,.0f} | {rates['cached']:,.0f}"
                     f" | {rates['uncached']:,.0f} | {rates['cached'] / rates['static']:.2f}"
                     f" | {rates['cached'] / rates['uncached']:.1f} | {mean:.1f} ({most}) |")
    return "\n".join(lines)


def main():
    def figure_options(parser):
        parser.add_argument("--figures-only", action="store_true", help="print the table, assert nothing")
        parser.add_argument("--figures-json", help="write the rates, runs and failed answers here")

    options = arguments(figure_options)
    require("nginx", "fcgiwrap", "wrk")
    checks = Checks(asserting=not options.figures_only)
    site = Site(options)
    try:
        answers = {program: site.run_direct(program) for program in STATIC_FILES}
        for program, name in STATIC_FILES.items():
            Site.write(site.path("www", name), page_body(answers[program]).decode("latin-1"))
        lifetimes = {program: lifetime(answer) for program, answer in answers.items()}
        figures = {}
        failed = {}
        runs_per_second = {}
        windows = {}
        with start_nginx_cache(site) as server:
            targets = {"static": server.static_port, "cached": server.port, "uncached": server.uncached_port}
            for mode in MODES:
                for program, name in STATIC_FILES.items():
                    length = len(page_body(answers[program]))
                    rates = figures[program, mode] = {}
                    for kind, port in targets.items():
                        path = "/" + name if kind == "static" else URL_PATH + program
                        rates[kind], counts, start, end = wrk(port, path, length, mode)
                        print(f"{program}, {mode}, {kind}: {rates[kind]:,.0f} req/s, {counts}", file=sys.stderr)
                        failed[f"{program}, {mode}, {kind}"] = (counts["not_2xx"] + counts["wrong_length"]
                                                                + counts["socket_errors"])
                        checks.expect(f"{program}, {mode}, {kind}: every answer a whole 2xx",
                                      counts["answers"] > 0 and counts["not_2xx"] == 0
                                      and counts["wrong_length"] == 0 and counts["socket_errors"] == 0, counts)
                        if kind == "cached":
                            windows[program, mode] = (start, end)
            check_change_shows(site, server, options, lifetimes, checks)
        # Stopped, nginx has written out its buffered access log.
        for (program, mode), (start, end) in windows.items():
            runs, updating = program_runs(site, server.port, URL_PATH + program, start, end)
            most = max(runs.values(), default=0)
            runs_per_second[program, mode] = (sum(runs.values()) / (end - start), most)
            checks.expect(f"{program}, {mode}: the program runs at most {RUNS_PER_SECOND_LIMIT} times a second"
                          " behind the cache", 0 < most <= RUNS_PER_SECOND_LIMIT,
                          f"runs {dict(sorted(runs.items()))}, previous answer while it ran"
                          f" {dict(sorted(updating.items()))}")
        print(table(figures, runs_per_second))
        if options.figures_json:
            with open(options.figures_json, "w", encoding="utf-8") as file:
                json.dump({"runs": [{"program": program, "mode": mode, **rates,
                                     "runs_per_second": runs_per_second[program, mode][0],
                                     "most_runs_in_a_second": runs_per_second[program, mode][1]}
                                    for (program, mode), rates in figures.items()],
                           "failed": failed}, file, indent=1)
        if checks.failures:
            print(server.logs())
    finally:
        site.remove()
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
