#!/usr/bin/env python3
"""docs_test.py - the configuration snippets in docs/web-servers.md and in
the README are demo/conf/snippets, which the server tests' configurations
include and the packages install, word for word; each server
configuration in demo/conf includes its snippet; and every path of the
source tree that the README, docs/ and the man pages name exists."""

import glob
import os
import re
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


# The tree's own folders: a word that starts with one of them is a path of
# the tree. A built file is named with its build directory (build/...),
# which is no path of the tree and is left alone.
TREE_FOLDERS = ("bench", "callers", "check", "cmake", "demo", "docs", "examples", "fuzz", "kit", "nodes",
                "oneliners", "packaging", "status", "tests", "tools")
TREE_PATH = re.compile(r"(?<![\w./@$-])((?:%s)/[\w./+-]*)" % "|".join(TREE_FOLDERS))
# A Markdown link to a file beside the document: ](path) or ](path#part).
RELATIVE_LINK = re.compile(r"\]\((?!https?:|mailto:|#)([^)#\s]+)")
# Placeholders and patterns name no one file.
PATTERN = re.compile(r"[*<>{}]|\.\.\.|\bN\b")


def documents():
    """The README, docs/*.md and the man pages, each as (name, text)."""
    names = ["README.md"] + sorted(glob.glob("docs/*.md", root_dir=REPOSITORY)) \
        + sorted(glob.glob("packaging/man/*.[0-9]", root_dir=REPOSITORY))
    for name in names:
        with open(os.path.join(REPOSITORY, name), encoding="utf-8") as file:
            # Man pages escape hyphens and dots: \- and \&.
            yield name, file.read().replace("\\-", "-").replace("\\&", "")


def named_paths(name, text):
    """The paths of the tree a document names, relative to the tree."""
    paths = set()
    for match in TREE_PATH.finditer(text):
        paths.add(match.group(1).rstrip(".,:;"))
    if name.endswith(".md"):
        folder = os.path.dirname(name)
        for match in RELATIVE_LINK.finditer(text):
            paths.add(os.path.normpath(os.path.join(folder, match.group(1))))
    return sorted(path for path in paths if not PATTERN.search(path))


def check_named_paths():
    failures = 0
    for name, text in documents():
        paths = named_paths(name, text)
        missing = [path for path in paths if not os.path.exists(os.path.join(REPOSITORY, path))]
        print(f"{'ok  ' if not missing else 'FAIL'} {name}: {len(paths)} paths of the tree named"
              + "".join(f"\n     {path}: no such file or folder" for path in missing))
        failures += len(missing)
    return failures


def main():
    failures = check_named_paths()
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
