"""serving.py - a sample BBS under a real web server on loopback, for the
server tests: the site in a temporary directory, the servers, the fetches."""

import argparse
import json
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PROGRAMS = ("tembrix", "quandelo", "5morvane")
# The JSON feed of the same state; installed beside the pages.
FEED = "bbs-status"
BOARD_NAME = "Harbour Lights BBS"
URL_PATH = "/cgi-bin/bbs/"
# The account the servers take on when the tests run as root, as Debian's
# own server packages do; it gets read access to the BBS and nothing more.
WEB_USER = "www-data"
SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests

# The servers live in /usr/sbin, which a normal user's PATH may lack.
os.environ["PATH"] = os.environ.get("PATH", "/usr/bin:/bin") + ":/usr/sbin:/sbin"

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONFIG_TEMPLATES = os.path.join(REPOSITORY, "demo", "conf")
SAMPLE_DESCRIPTION = os.path.join(REPOSITORY, "tools", "sample-bbs.txt")


def strip_pipe_codes(text):
    """A bar, any character, a digit: gone, scanning on from the same place."""
    position = 0
    while position < len(text):
        if text[position] == "|" and position + 2 < len(text) and text[position + 2].isdigit():
            text = text[:position] + text[position + 3:]
        else:
            position += 1
    return text


def arguments(extra=None):
    """The build's programs, as the CTest registration passes them."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--programs", required=True, help="directory of tembrix, quandelo, 5morvane")
    parser.add_argument("--sample-bbs", required=True, help="the sample_bbs tool")
    parser.add_argument("--pages-check", help="bbs-pages-check, installed beside the programs when given")
    if extra:
        extra(parser)
    return parser.parse_args()


def require(*commands):
    """Skips the test when a server it needs is not installed."""
    for command in commands:
        if shutil.which(command) is None and not os.path.exists(command):
            print(f"SKIP: {command} is not installed")
            sys.exit(SKIP)


def as_root():
    return os.geteuid() == 0


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def describe(sample_bbs, description=SAMPLE_DESCRIPTION):
    """The sample BBS as its tool reads the description (sample_bbs
    describe): nodeLimit, callers, nodes, oneliners, activities and chatter,
    text in UTF-8 as written there."""
    result = subprocess.run([sample_bbs, "describe", description], check=True, capture_output=True, timeout=30)
    return json.loads(result.stdout)


def log_caller_on(site, sample_bbs, description_text, node=None):
    """The BBS logs a caller on: description_text (a caller and the node
    line the tool wants) written by the sample BBS tool, the caller's record
    appended to callers.dat and, when node names one, that node's record
    written over its file."""
    with tempfile.TemporaryDirectory() as scratch:
        description = os.path.join(scratch, "caller.txt")
        with open(description, "w", encoding="utf-8") as file:
            file.write(description_text)
        subprocess.run([sample_bbs, "write", description, scratch], check=True, timeout=30)
        with open(os.path.join(scratch, "callers.dat"), "rb") as file:
            record = file.read()
        if node is not None:
            with open(os.path.join(scratch, f"chat{node}.dat"), "rb") as file:
                node_record = file.read()
    with open(os.path.join(site.data_dir, "callers.dat"), "ab") as file:
        file.write(record)
    if node is not None:
        with open(os.path.join(site.data_dir, f"chat{node}.dat"), "r+b") as file:
            file.write(node_record)


class Site:
    """A temporary directory holding the programs with their .cfg files, the
    sample BBS's data and the servers' own files:

        cgi-bin/   tembrix, quandelo, 5morvane, bbs-status and their .cfg
        bbs/       callers.dat, chat<N>.dat, oneliner.dat
        www/       an empty document root
        log/ run/  server logs, sockets, pid files
    """

    def __init__(self, options):
        self.root = tempfile.mkdtemp(prefix="bbs-servers-")
        # The servers' account must reach everything below; mkdtemp gives 700.
        os.chmod(self.root, 0o755)
        self.cgi_dir = self.mkdir("cgi-bin")
        self.data_dir = self.mkdir("bbs")
        self.mkdir("www")
        if as_root():
            # Servers open their logs and sockets after taking on the account.
            account = pwd.getpwnam(WEB_USER)
            for name in ("log", "run"):
                os.chown(self.mkdir(name), account.pw_uid, account.pw_gid)
        else:
            self.mkdir("log")
            self.mkdir("run")
        for program in PROGRAMS + (FEED,):
            shutil.copy2(os.path.join(options.programs, program), self.cgi_dir)
        if getattr(options, "pages_check", None):
            shutil.copy2(options.pages_check, self.cgi_dir)
        self.description = describe(options.sample_bbs)
        self.write_configs()
        subprocess.run([options.sample_bbs, "write", SAMPLE_DESCRIPTION, self.data_dir], check=True, timeout=30)

    def mkdir(self, name):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        os.chmod(path, 0o755)
        return path

    def write_configs(self):
        data_path = self.data_dir + "/"
        lines = {
            "tembrix": [BOARD_NAME, data_path],
            "quandelo": [BOARD_NAME, data_path, str(self.description["nodeLimit"])],
            "5morvane": [BOARD_NAME, data_path],
            FEED: [BOARD_NAME, data_path, str(self.description["nodeLimit"])],
        }
        for program, values in lines.items():
            self.write(os.path.join(self.cgi_dir, program + ".cfg"), "".join(v + "\r\n" for v in values))

    @staticmethod
    def write(path, text):
        with open(path, "w", encoding="latin-1", newline="") as file:
            file.write(text)
        os.chmod(path, 0o644)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def render(self, template, target, port, extra=None):
        """Fills a configuration template from demo/conf into the site, and
        each snippet of demo/conf/snippets it includes into site/snippets."""
        values = {"RUN_DIR": self.root, "CGI_DIR": self.cgi_dir, "PORT": str(port)}
        values.update(extra or {})
        with open(os.path.join(CONFIG_TEMPLATES, template), encoding="utf-8") as file:
            text = file.read()
        for snippet in re.findall(r"@RUN_DIR@/(snippets/[\w.-]+)", text):
            os.makedirs(self.path("snippets"), exist_ok=True)
            self.render(snippet, snippet, port, extra)
        for name, value in values.items():
            text = text.replace(f"@{name}@", value)
        unfilled = re.findall(r"@[A-Z_]+@", text)
        if unfilled:
            raise RuntimeError(f"{template}: unfilled places {unfilled}")
        self.write(self.path(target), text)
        return self.path(target)

    def run_direct(self, program):
        """The program's own response, run as a CGI server runs it."""
        result = subprocess.run([os.path.join(self.cgi_dir, program)], cwd=self.cgi_dir, env={},
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        assert result.returncode == 0, f"{program} exit code {result.returncode}"
        return result.stdout

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def page_body(response):
    """What follows the CGI header of a program's response."""
    header, separator, body = response.partition(b"\r\n\r\n")
    assert separator, f"no CGI header end in {response[:80]!r}"
    return body


class Server:
    """One server process (and its helpers), started in its own session so
    that stopping it reaches every process it forked and nothing else."""

    def __init__(self, name, site):
        self.name = name
        self.site = site
        self.processes = []

    def spawn(self, command, log_name, user=None, environment=None):
        if user is not None and as_root():
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups"] + command
        log = open(self.site.path("log", log_name), "wb")
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True, env={"PATH": os.environ["PATH"], **(environment or {})})
        log.close()
        self.processes.append(process)
        return process

    def wait_for(self, check, what, tries=100):
        for _ in range(tries):
            for process in self.processes:
                if process.poll() is not None:
                    raise RuntimeError(f"{self.name}: {process.args[0]} ended with {process.returncode}"
                                       f" before {what}; see {self.site.path('log')}\n" + self.logs())
            if check():
                return
            time.sleep(0.1)
        raise RuntimeError(f"{self.name}: no {what} after {tries / 10} s\n" + self.logs())

    def wait_for_port(self, port):
        def listening():
            with socket.socket() as probe:
                probe.settimeout(0.2)
                return probe.connect_ex(("127.0.0.1", port)) == 0
        self.wait_for(listening, f"listener on 127.0.0.1:{port}")

    def logs(self):
        text = []
        log_dir = self.site.path("log")
        for name in sorted(os.listdir(log_dir)):
            with open(os.path.join(log_dir, name), "rb") as file:
                text.append(f"--- {name}\n" + file.read().decode("latin-1")[-3000:])
        return "\n".join(text)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=10)
            # Forked helpers (CGI daemons, workers) left in its session.
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()


def start_lighttpd(site):
    server = Server("lighttpd", site)
    port = free_port()
    config = site.render("lighttpd.conf", "lighttpd.conf", port)
    server.spawn(["lighttpd", "-D", "-f", config], "lighttpd.out")
    server.wait_for_port(port)
    server.port = port
    server.error_log = "lighttpd-error.log"
    return server


def start_apache(site, variant):
    """variant: "cgid" (event MPM, mod_cgid) or "cgi" (prefork, mod_cgi)."""
    server = Server(f"apache2-{variant}", site)
    port = free_port()
    os.makedirs(site.path("apache2"), exist_ok=True)
    config = site.render(f"apache2-{variant}.conf", f"apache2-{variant}.conf", port)
    server.spawn(["apache2", "-f", config, "-DFOREGROUND"], "apache2.out")
    server.wait_for_port(port)
    server.port = port
    server.error_log = "apache2-error.log"
    return server


def start_nginx(site):
    server = Server("nginx", site)
    port = free_port()
    socket_path = site.path("run", "fcgiwrap.socket")
    os.makedirs(site.path("nginx"), exist_ok=True)
    config = site.render("nginx.conf", "nginx.conf", port, {"FCGIWRAP_SOCKET": socket_path})
    # fcgiwrap runs the programs as the servers' account, as Debian's
    # fcgiwrap.socket unit does.
    server.spawn(["fcgiwrap", "-c", "2", "-s", "unix:" + socket_path], "fcgiwrap.out", user=WEB_USER)
    server.wait_for(lambda: os.path.exists(socket_path), "fcgiwrap socket")
    server.spawn(["nginx", "-e", site.path("log", "nginx-error.log"), "-p", site.path("nginx"), "-c", config],
                 "nginx.out")
    server.wait_for_port(port)
    server.port = port
    server.error_log = "nginx-error.log"
    return server


# Debian's own configuration trees, which a sysop's server runs: copied into
# the site as they are, with only the port, the listening address and the
# places the server writes changed, and the snippet enabled as the package's
# own commands enable it.
DEBIAN_LIGHTTPD = "/etc/lighttpd"
DEBIAN_APACHE = "/etc/apache2"


def edited(text, edits, what):
    """Each (pattern, replacement) applied to whole lines; a pattern that
    matches nothing means the tree is not Debian's stock one."""
    for pattern, replacement in edits:
        text, count = re.subn(pattern, lambda _: replacement, text, flags=re.MULTILINE)
        if count == 0:
            raise RuntimeError(f"{what}: no line matches {pattern!r}; is it Debian's stock configuration?")
    return text


def copy_of_system_tree(site, system_dir, name):
    copy = site.path(name)
    shutil.copytree(system_dir, copy, symlinks=True)
    return copy


def enable(tree, available, enabled, name):
    """The link a2enconf, a2enmod or lighty-enable-mod makes."""
    link = os.path.join(tree, enabled, name)
    if not os.path.lexists(link):
        os.symlink(f"../{available}/{name}", link)


def start_lighttpd_debian(site):
    """Debian's lighttpd.conf with the snippet in conf-enabled, as
    `lighty-enable-mod bbs-web-pages` leaves it."""
    server = Server("lighttpd-debian", site)
    port = free_port()
    tree = copy_of_system_tree(site, DEBIAN_LIGHTTPD, "lighttpd-debian")
    site.render("snippets/lighttpd.conf", "lighttpd-debian/conf-available/50-bbs-web-pages.conf", port)
    enable(tree, "conf-available", "conf-enabled", "50-bbs-web-pages.conf")
    config = os.path.join(tree, "lighttpd.conf")
    with open(config, encoding="utf-8") as file:
        text = file.read()
    text = edited(text, [
        (r'^server\.document-root\s*=.*$', f'server.document-root = "{site.path("www")}"'),
        (r'^server\.upload-dirs\s*=.*$', f'server.upload-dirs = ("{site.path("run")}")'),
        (r'^server\.errorlog\s*=.*$', f'server.errorlog = "{site.path("log", "error.log")}"'),
        (r'^server\.pid-file\s*=.*$', f'server.pid-file = "{site.path("lighttpd.pid")}"'),
        (r'^server\.port\s*=.*$', f'server.port = {port}\nserver.bind = "127.0.0.1"'),
        (r'^include_shell "/usr/share/lighttpd/use-ipv6\.pl.*$', "# IPv6 left out: loopback only"),
        (r'^include "/etc/lighttpd/conf-enabled/\*\.conf"$', f'include "{tree}/conf-enabled/*.conf"'),
    ], config)
    site.write(config, text)
    server.spawn(["lighttpd", "-D", "-f", config], "lighttpd.out")
    server.wait_for_port(port)
    server.port = port
    server.error_log = "error.log"
    return server


def start_apache_debian(site, variant):
    """Debian's apache2.conf with serve-cgi-bin.conf and the snippet enabled
    (`a2enmod cgid` or, with prefork, `a2dismod mpm_event; a2enmod
    mpm_prefork cgi`, then `a2enconf bbs-web-pages`), started as
    apache2ctl starts it, with the variables of its envvars."""
    server = Server(f"apache2-{variant}-debian", site)
    port = free_port()
    tree = copy_of_system_tree(site, DEBIAN_APACHE, "apache2-debian")
    if variant == "cgid":
        modules = ["cgid.load", "cgid.conf"]
    else:
        for name in ("mpm_event.load", "mpm_event.conf"):
            if os.path.lexists(os.path.join(tree, "mods-enabled", name)):
                os.remove(os.path.join(tree, "mods-enabled", name))
        modules = ["mpm_prefork.load", "mpm_prefork.conf", "cgi.load"]
    for name in modules:
        enable(tree, "mods-available", "mods-enabled", name)
    site.render("snippets/apache2.conf", "apache2-debian/conf-available/bbs-web-pages.conf", port)
    enable(tree, "conf-available", "conf-enabled", "bbs-web-pages.conf")
    # Debian's own ScriptAlias /cgi-bin/ stays in front, enabled as shipped.
    if not os.path.lexists(os.path.join(tree, "conf-enabled", "serve-cgi-bin.conf")):
        raise RuntimeError(f"{DEBIAN_APACHE}: serve-cgi-bin.conf is not enabled; is it Debian's stock configuration?")
    ports = os.path.join(tree, "ports.conf")
    with open(ports, encoding="utf-8") as file:
        site.write(ports, edited(file.read(), [(r"^Listen 80$", f"Listen 127.0.0.1:{port}")], ports))
    run_dir = site.path("apache2")
    os.makedirs(os.path.join(run_dir, "lock"), exist_ok=True)
    # mod_cgid's socket, made by its daemon once it runs as the account.
    os.makedirs(os.path.join(run_dir, "socks"), exist_ok=True)
    if as_root():
        account = pwd.getpwnam(WEB_USER)
        os.chown(os.path.join(run_dir, "socks"), account.pw_uid, account.pw_gid)
    environment = {
        "APACHE_RUN_USER": WEB_USER, "APACHE_RUN_GROUP": WEB_USER,
        "APACHE_PID_FILE": os.path.join(run_dir, "apache2.pid"), "APACHE_RUN_DIR": run_dir,
        "APACHE_LOCK_DIR": os.path.join(run_dir, "lock"), "APACHE_LOG_DIR": site.path("log"), "LANG": "C",
    }
    server.spawn(["apache2", "-d", tree, "-f", os.path.join(tree, "apache2.conf"), "-DFOREGROUND"],
                 "apache2.out", environment=environment)
    server.wait_for_port(port)
    server.port = port
    server.error_log = "error.log"
    return server


def start_nginx_cache(site):
    """nginx of demo/conf/nginx-cache.conf: the micro-cache on server.port,
    the programs uncached on server.uncached_port, static files of www/ on
    server.static_port."""
    server = Server("nginx-cache", site)
    ports = {"PORT": free_port(), "UNCACHED_PORT": free_port(), "STATIC_PORT": free_port()}
    socket_path = site.path("run", "fcgiwrap.socket")
    os.makedirs(site.path("nginx"), exist_ok=True)
    # nginx makes the cache's directory itself, owned by its workers' account.
    values = {"FCGIWRAP_SOCKET": socket_path, "CACHE_DIR": site.path("cache"),
              "UNCACHED_PORT": str(ports["UNCACHED_PORT"]), "STATIC_PORT": str(ports["STATIC_PORT"])}
    config = site.render("nginx-cache.conf", "nginx-cache.conf", ports["PORT"], values)
    # As many fcgiwrap children as cores: the uncached rate is the machine's.
    server.spawn(["fcgiwrap", "-c", str(os.cpu_count() or 2), "-s", "unix:" + socket_path], "fcgiwrap.out",
                 user=WEB_USER)
    server.wait_for(lambda: os.path.exists(socket_path), "fcgiwrap socket")
    server.spawn(["nginx", "-e", site.path("log", "nginx-error.log"), "-p", site.path("nginx"), "-c", config],
                 "nginx.out")
    for port in ports.values():
        server.wait_for_port(port)
    server.port, server.uncached_port, server.static_port = ports["PORT"], ports["UNCACHED_PORT"], ports["STATIC_PORT"]
    return server


def start_apache_cache(site):
    """Apache of demo/conf/apache2-cache.conf: mod_cgid behind mod_cache."""
    server = Server("apache2-cache", site)
    port = free_port()
    os.makedirs(site.path("apache2"), exist_ok=True)
    cache_dir = site.mkdir("cache")
    if as_root():
        account = pwd.getpwnam(WEB_USER)
        os.chown(cache_dir, account.pw_uid, account.pw_gid)
    config = site.render("apache2-cache.conf", "apache2-cache.conf", port, {"CACHE_DIR": cache_dir})
    server.spawn(["apache2", "-f", config, "-DFOREGROUND"], "apache2.out")
    server.wait_for_port(port)
    server.port = port
    return server


SERVERS = {
    "lighttpd": (("lighttpd",), start_lighttpd),
    "apache2-cgid": (("apache2", "/usr/lib/apache2/modules/mod_cgid.so"), lambda site: start_apache(site, "cgid")),
    "apache2-cgi": (("apache2", "/usr/lib/apache2/modules/mod_cgi.so"), lambda site: start_apache(site, "cgi")),
    "nginx": (("nginx", "fcgiwrap"), start_nginx),
    "lighttpd-debian": (("lighttpd", DEBIAN_LIGHTTPD + "/lighttpd.conf"), start_lighttpd_debian),
    "apache2-cgid-debian": (("apache2", DEBIAN_APACHE + "/apache2.conf", "/usr/lib/apache2/modules/mod_cgid.so"),
                            lambda site: start_apache_debian(site, "cgid")),
    "apache2-cgi-debian": (("apache2", DEBIAN_APACHE + "/apache2.conf", "/usr/lib/apache2/modules/mod_cgi.so"),
                           lambda site: start_apache_debian(site, "cgi")),
}


class Response:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers  # lower-case names
        self.body = body

    def media_type(self):
        return self.headers.get("content-type", "").split(";")[0].strip().lower()

    def __repr__(self):
        return f"<{self.status} {self.headers.get('content-type')!r} {self.body[:200]!r}>"


def fetch(port, program):
    """GET of one page with curl: status, headers and body as sent; the
    path goes out exactly as written (dot segments, %-escapes)."""
    url = f"http://127.0.0.1:{port}{URL_PATH}{program}"
    with tempfile.TemporaryDirectory() as scratch:
        header_file = os.path.join(scratch, "headers")
        body_file = os.path.join(scratch, "body")
        subprocess.run(["curl", "--silent", "--show-error", "--max-time", "20", "--noproxy", "*",
                        "--path-as-is", "--globoff", "--dump-header", header_file, "--output", body_file, url],
                       check=True, timeout=30)
        with open(header_file, "rb") as file:
            lines = file.read().decode("latin-1").split("\r\n")
        with open(body_file, "rb") as file:
            body = file.read()
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, separator, value = line.partition(":")
        if separator:
            headers[name.strip().lower()] = value.strip()
    return Response(status, headers, body)
