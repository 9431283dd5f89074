#!/usr/bin/env python3
"""zip_contents.py - the Windows zip holds what a Windows sysop needs, and its
web server files allow the four programs and nothing else.

Usage: zip_contents.py ZIP

IIS and Apache for Windows cannot run here: web.config is read as XML and
its allow-list asserted the way IIS reads it; the Apache snippet is read as
text. Prints one line per failed assertion; exit status 0 when none failed.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

FOLDER = "bbs-web-pages/"
PAGES = ["tembrix", "quandelo", "5morvane", "bbs-status"]
EXPECTED = sorted(
    [FOLDER + name + ".exe" for name in PAGES + ["bbs-pages-check"]]
    + [FOLDER + "examples/" + name + ".cfg" for name in PAGES]
    + [FOLDER + name for name in ["web.config", "apache-bbs-web-pages.conf", "README.txt",
                                  "LICENSE.txt", "NOTICES.txt", "live/live.html", "live/bbs-widget.js"]]
)
# Opened in Notepad by the sysop: CR LF throughout.
CRLF_FILES = [FOLDER + name for name in ["web.config", "apache-bbs-web-pages.conf", "README.txt",
                                         "LICENSE.txt", "NOTICES.txt"]] + [
    FOLDER + "examples/" + name + ".cfg" for name in PAGES]

failures = []


def fail(message):
    failures.append(message)


def check_names(archive):
    names = archive.namelist()
    if names != sorted(names):
        fail("the entries are not sorted, so two builds may differ: " + ", ".join(names))
    if sorted(names) != EXPECTED:
        fail("the zip holds " + ", ".join(sorted(set(names) - set(EXPECTED)) or ["nothing more"])
             + " beyond what it should, and lacks " + ", ".join(sorted(set(EXPECTED) - set(names)) or ["nothing"]))
    for info in archive.infolist():
        if info.extra:
            fail(info.filename + " has extra fields (times, owners): the zip is not reproducible")


def check_line_ends(archive):
    names = set(archive.namelist())
    for name in CRLF_FILES:
        if name not in names:
            continue
        data = archive.read(name)
        if data.startswith(b"\xef\xbb\xbf"):
            fail(name + " starts with a UTF-8 byte order mark")
        if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
            fail(name + " does not end every line with CR LF")


def check_examples(archive):
    for name in PAGES:
        path = FOLDER + "examples/" + name + ".cfg"
        if path not in archive.namelist():
            continue
        lines = archive.read(path).decode("ascii").split("\r\n")
        if len(lines) < 3 or not re.fullmatch(r"[A-Z]:\\(?:[^\\/:*?\"<>|]+\\)+", lines[1]):
            fail(path + ": line 2 is not a Windows folder ending in a backslash: " + repr(lines[1:2]))
        if name in ("quandelo", "bbs-status") and not (len(lines) > 3 and lines[2].isdigit()):
            fail(path + ": line 3 is no node limit")


def check_web_config(archive):
    path = FOLDER + "web.config"
    if path not in archive.namelist():
        return
    root = ElementTree.fromstring(archive.read(path))
    server = root.find("system.webServer")
    if root.tag != "configuration" or server is None:
        fail("web.config has no configuration/system.webServer")
        return
    handlers = server.find("handlers")
    if handlers is None:
        fail("web.config has no handlers section")
        return
    policy = {part.strip() for part in handlers.get("accessPolicy", "").split(",")}
    if policy != {"Read", "Script", "Execute"}:
        fail("web.config: handlers accessPolicy is " + repr(handlers.get("accessPolicy")) + ", not Read, Script, Execute")
    children = list(handlers)
    if not children or children[0].tag != "clear":
        fail("web.config: the handler list does not start by clearing the inherited ones (StaticFile would send a .cfg)")
    entries = children[1:] if children and children[0].tag == "clear" else children
    if any(entry.tag != "add" for entry in entries):
        fail("web.config: the handler list holds more than <clear/> and <add/> entries")
    paths = sorted(entry.get("path", "") for entry in entries)
    if paths != sorted(name + ".exe" for name in PAGES):
        fail("web.config maps " + ", ".join(paths) + ", not exactly the four programs")
    if len({entry.get("name") for entry in entries}) != len(entries):
        fail("web.config: two handlers share a name; IIS refuses the section")
    for entry in entries:
        wanted = {"verb": "GET,HEAD", "modules": "CgiModule", "resourceType": "File", "requireAccess": "Execute"}
        for attribute, value in wanted.items():
            if entry.get(attribute) != value:
                fail("web.config: the handler for " + str(entry.get("path")) + " has " + attribute + "="
                     + repr(entry.get(attribute)) + ", not " + repr(value))
        if "scriptProcessor" in entry.attrib or "*" in entry.get("path", ""):
            fail("web.config: the handler for " + str(entry.get("path")) + " is no single program")
    extensions = server.find("security/requestFiltering/fileExtensions")
    if extensions is None or extensions.get("allowUnlisted") != "false":
        fail("web.config: request filtering does not refuse unlisted extensions")
        return
    allowed = [entry.get("fileExtension") for entry in extensions
               if entry.tag == "add" and entry.get("allowed", "true") == "true"]
    if allowed != [".exe"]:
        fail("web.config: request filtering allows " + repr(allowed) + ", not just .exe")
    # What a browser may ask for, and whether the rules above let it through
    # to a program: only the four names.
    for request in ["tembrix.exe", "bbs-status.exe", "bbs-pages-check.exe", "tembrix.cfg", "web.config",
                    "README.txt", "tembrix.cfg.bak", "examples/tembrix.cfg", "tembrix.exe~", "hold_open.exe"]:
        extension = "." + request.rsplit(".", 1)[-1] if "." in request else ""
        passes_filter = extension in allowed
        handled = any(entry.get("path") == request for entry in entries)
        should_run = request in [name + ".exe" for name in PAGES]
        if (passes_filter and handled) != should_run:
            fail("web.config: a request for " + request + (" is refused" if should_run else " is served or run"))


def check_apache(archive):
    path = FOLDER + "apache-bbs-web-pages.conf"
    if path not in archive.namelist():
        return
    text = archive.read(path).decode("ascii")
    directives = [line.strip() for line in text.splitlines() if line.strip() and not line.strip().startswith("#")]
    if 'ScriptAlias /cgi-bin/bbs/ "C:/bbs-web-pages/"' not in directives:
        fail("the Apache snippet does not map /cgi-bin/bbs/ to C:/bbs-web-pages/")
    grants = [index for index, line in enumerate(directives) if line == "Require all granted"]
    if len(grants) != 1 or "Require all denied" not in directives[:grants[0]]:
        fail("the Apache snippet grants more than one block, or grants before it denies")
        return
    match = re.fullmatch(r'<FilesMatch "(.*)">', directives[grants[0] - 1])
    if not match:
        fail("the Apache snippet's grant is not inside a FilesMatch")
        return
    pattern = re.compile(match.group(1))
    for name in ["tembrix.exe", "quandelo.exe", "5morvane.exe", "bbs-status.exe"]:
        if not pattern.search(name):
            fail("the Apache snippet refuses " + name)
    for name in ["bbs-pages-check.exe", "tembrix.cfg", "tembrix.exe.bak", "xtembrix.exe", "README.txt",
                 "web.config", "tembrix", "tembrixXexe"]:
        if pattern.search(name):
            fail("the Apache snippet lets through " + name)
    if any(line.startswith("Options") and "Indexes" in line for line in directives):
        fail("the Apache snippet lists the folder")
    # docs/windows.md shows the snippet: the same directives.
    docs = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "windows.md")
    with open(docs, encoding="utf-8") as handle:
        shown = re.search(r"```apache\n(.*?)```", handle.read(), re.S)
    shown_directives = [line.strip() for line in (shown.group(1) if shown else "").splitlines() if line.strip()]
    if shown_directives != directives:
        fail("docs/windows.md shows another Apache snippet than the zip's apache-bbs-web-pages.conf")


def check_live_page(archive):
    path = FOLDER + "live/live.html"
    if path not in archive.namelist():
        return
    html = archive.read(path).decode("utf-8")
    feeds = re.findall(r'data-bbs-feed="([^"]*)"', html)
    if feeds != ["/cgi-bin/bbs/bbs-status.exe"]:
        fail("live.html reads its feed from " + repr(feeds) + ", not /cgi-bin/bbs/bbs-status.exe")
    for link in re.findall(r'href="(/cgi-bin/[^"]*)"', html):
        if not link.endswith(".exe"):
            fail("live.html links to " + link + ", which Windows does not serve")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with zipfile.ZipFile(sys.argv[1]) as archive:
        check_names(archive)
        check_line_ends(archive)
        check_examples(archive)
        check_web_config(archive)
        check_apache(archive)
        check_live_page(archive)
    for message in failures:
        print("FAIL " + message)
    if not failures:
        print("ok   " + sys.argv[1] + ": its contents, line ends, web.config, Apache snippet and live page")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
