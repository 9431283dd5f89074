#!/usr/bin/env python3
"""docs_test.py - the configuration snippets in docs/web-servers.md and in
the README are demo/conf/snippets, which the server tests' configurations
include and the packages install, word for word; and each server
configuration in demo/conf includes its snippet."""

import os
import sys

from serving import CONFIG_TEMPLATES, REPOSITORY

# The places the document fills in as a Debian sysop would.
DOCUMENT_VALUES = {"@CGI_DIR@": "/usr/lib/cgi-bin/bbs", "@FCGIWRAP_SOCKET@": "/run/fcgiwrap.socket",
                   "@CACHE_DIR@": "/var/lib/nginx/bbs-pages"}


SNIPPETS = os.path.join(CONFIG_TEMPLATES, "snippets")
# The snippet each whole configuration includes.
INCLUDED = {
    "apache2-cgi.conf": "apache2.conf",
    "apache2-cgid.conf": "apache2.conf",
    "lighttpd.conf": "lighttpd.conf",
    "nginx.conf": "nginx.conf",
    "apache2-cache.conf": "apache2-cache.conf",
    "nginx-cache.conf": "nginx-cache.conf",
}


def snippet_text(name):
    """The snippet with its places filled in as a Debian sysop's are."""
    with open(os.path.join(SNIPPETS, name), encoding="utf-8") as file:
        text = file.read()
    for place, value in DOCUMENT_VALUES.items():
        text = text.replace(place, value)
    return text


def main():
    failures = 0
    for template, snippet in sorted(INCLUDED.items()):
        with open(os.path.join(CONFIG_TEMPLATES, template), encoding="utf-8") as file:
            found = f"@RUN_DIR@/snippets/{snippet}" in file.read()
        print(f"{'ok  ' if found else 'FAIL'} demo/conf/{template} includes snippets/{snippet}")
        failures += not found
    for name in (os.path.join("docs", "web-servers.md"), "README.md"):
        with open(os.path.join(REPOSITORY, name), encoding="utf-8") as file:
            document = file.read()
        for snippet in sorted(os.listdir(SNIPPETS)):
            text = snippet_text(snippet)
            found = text in document
            print(f"{'ok  ' if found else 'FAIL'} {name}, snippets/{snippet}: {len(text.splitlines())} lines")
            if not found:
                print(text)
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
