"""caching.py - what the cache tests share: a request that reports the
cache's verdict, an answer's lifetime, and the caller who logs on."""

import collections
import http.client
import re

# The pages' lifetime in both cache configurations (fastcgi_cache_valid,
# CacheDefaultExpire); the feed's is its own max-age.
PAGE_LIFETIME = 1
# The caller who logs on during a test, as the sample BBS tool writes him
# (it wants a node too; only the caller's record is used: serving's
# log_caller_on).
NEW_CALLER = "caller   2001; Cachet Probe; |11Gander|08, |15NL; 33600; 2; 2024-03-17 08:15\nnode 1; waiting\n"
NEW_CALLER_NAME = b"Cachet Probe"


# An answer as the tests see it: status, the first word of X-Cache ("HIT",
# "MISS", ...; "" without one), body, and the headers by lower-case name.
Answer = collections.namedtuple("Answer", "status cache body headers")


def get(port, path, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    try:
        connection.request("GET", path, headers=headers or {})
        answer = connection.getresponse()
        return Answer(answer.status, (answer.getheader("X-Cache") or "").split(" ")[0], answer.read(),
                      {name.lower(): value for name, value in answer.getheaders()})
    finally:
        connection.close()


def cgi_header(answer):
    """A program's own CGI header fields, by lower-case name, Status left out."""
    fields = {}
    for line in answer.partition(b"\r\n\r\n")[0].decode("latin-1").split("\r\n"):
        name, _, value = line.partition(":")
        if name.lower() != "status":
            fields[name.strip().lower()] = value.strip()
    return fields


def lifetime(answer):
    """A program's answer's lifetime in the caches: its own max-age, else the pages'."""
    header = answer.partition(b"\r\n\r\n")[0].decode("latin-1")
    found = re.search(r"^Cache-Control:.*max-age=(\d+)", header, re.IGNORECASE | re.MULTILINE)
    return int(found.group(1)) if found else PAGE_LIFETIME
