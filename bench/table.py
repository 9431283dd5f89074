"""table.py - turns the measurements that run.sh leaves in its results directory into the Markdown table."""
import argparse
import glob
import json
import os
import re
import statistics
import sys

# One request, against the do-nothing executable linked against musl: a page
# of one data file, and a page or feed that opens a file per node.
START_LIMITS_MUSL = {"tembrix": 1.10, "5morvane": 1.10, "quandelo": 1.20, "bbs-status": 1.20}
SYSCALL_LIMIT = 16  # the 50-caller page, the exec and the C library's start included
FLOOR_LIMIT = 5.0  # the large last-callers pages, against the block floor
FLOOR_SIZES = (100000, 1000000)
LINEAR_SPREAD = 1.2  # largest over smallest CPU time per row, 10,000 records and more
FEED_GROWTH = 1.2  # bbs-status on a larger callers.dat, against the smallest board, within rounds
RSS_LIMIT_KIB = 1024
SIZE_LIMIT_KIB = 64
# The feed carries the time zone's conversions of the C library.
SIZE_LIMITS_KIB = {"bbs-status": 96}
# A read-only shared mapping of a file holds no heap memory (musl maps the
# time zone's file so): the rule tests/musl/programs_test.sh applies too.
FILE_MAPPING = re.compile(r"^(\d+ +)?mmap\(NULL, \d+, PROT_READ, MAP_SHARED, \d+, 0\) = 0x[0-9a-f]+$")
GLIBC = "@glibc"  # the name of a program linked against glibc ends so
CACHED_OVER_STATIC = 0.7  # through nginx's micro-cache, against the same bytes as a static file
CACHED_OVER_UNCACHED = 10  # through nginx's micro-cache, against the programs uncached


def command_name(command):
    """A program's name, with @glibc for the glibc build (whose board is the
    directory "glibc"), do_nothing_musl, do_nothing_glibc or block_floor;
    the feed on a board of callers.dat records is bbs-status@callers-N."""
    path = command.split()[0]
    name = os.path.basename(path)
    board = os.path.basename(os.path.dirname(path))
    if board == "glibc":
        name += GLIBC
    elif name == "bbs-status" and (board.startswith("callers-") or board in ("plain", "hidden")):
        name += "@" + board
    return name


def label(name):
    if name.endswith(GLIBC):
        return name[: -len(GLIBC)] + ", glibc"
    return {
        "do_nothing_musl": "do-nothing, musl",
        "do_nothing_glibc": "do-nothing, glibc",
        "block_floor": "block floor, 50 records",
    }.get(name, name)


class Timings:
    """The runs of one measurement: each command's median over all rounds,
    and ratios taken within each round, so that a change in the machine's
    load between rounds falls on both sides of a ratio alike."""

    def __init__(self, results, prefix):
        self.times = {}
        self.cpu_seconds = {}  # user and system time, over all runs
        self.rounds = []
        for path in sorted(glob.glob(os.path.join(results, prefix + "-*.json"))):
            with open(path, encoding="utf-8") as file:
                round_medians = {}
                for result in json.load(file)["results"]:
                    name = command_name(result["command"])
                    self.times.setdefault(name, []).extend(result["times"])
                    cpu = (result["user"] + result["system"]) * len(result["times"])
                    self.cpu_seconds[name] = self.cpu_seconds.get(name, 0.0) + cpu
                    round_medians[name] = statistics.median(result["times"])
                self.rounds.append(round_medians)
        if not self.rounds:
            sys.exit("table.py: no timings for " + prefix)

    def median(self, name):
        return statistics.median(self.times[name])

    def mean_cpu(self, name):
        """hyperfine keeps only the mean CPU time of each command's runs."""
        return self.cpu_seconds[name] / len(self.times[name])

    def runs(self, name):
        return len(self.times[name])

    def ratio(self, name, reference):
        return statistics.median(medians[name] / medians[reference] for medians in self.rounds)


def read_text(results, name):
    with open(os.path.join(results, name), encoding="utf-8") as file:
        return file.read()


def peak_rss_kib(results, name):
    # The last line holds %M; a line before it would tell of a failed run.
    return int(read_text(results, "rss-" + name + ".txt").split()[-1])


def system_calls(results, name):
    """strace -c's count of each system call."""
    counts = {}
    for line in read_text(results, "syscalls-" + name + ".txt").splitlines():
        fields = line.split()
        if len(fields) == 2 and fields[1].isdigit() and fields[0] != "total":
            counts[fields[0]] = int(fields[1])
    if not counts:
        sys.exit("table.py: strace counted no system calls for " + name)
    return counts


def heap_calls(results, name):
    """The brk, mmap, mremap and munmap calls of strace's trace, a mapped
    file left out."""
    trace = read_text(results, "heap-" + name + ".txt").splitlines()
    return sum(1 for line in trace if line.strip() and not FILE_MAPPING.match(line))


def size_limit_kib(program):
    return SIZE_LIMITS_KIB.get(program, SIZE_LIMIT_KIB)


def executable_sizes(results):
    sizes = {}
    for line in read_text(results, "sizes.txt").splitlines():
        name, size = line.split()
        sizes[name] = int(size)
    return sizes


def instructions(results, name):
    found = re.search(r"^summary: (\d+)", read_text(results, "ir-" + name + ".out"), re.MULTILINE)
    if found is None:
        sys.exit("table.py: no callgrind summary for " + name)
    return int(found.group(1))


def ms(seconds):
    return f"{seconds * 1000:.3f} ms"


def verdict(met):
    return "met" if met else "**not met**"


def kib(size):
    return f"{size / 1024:.1f} KiB"


def load_figures(results):
    """The load test's table and the targets' lines, from load.md and
    load.json (tests/servers/load_test.py --figures-only)."""
    table = read_text(results, "load.md").strip()
    with open(os.path.join(results, "load.json"), encoding="utf-8") as file:
        figures = json.load(file)
    fresh = [run for run in figures["runs"] if run["mode"] == "new connection"]
    kept = [run for run in figures["runs"] if run["mode"] == "keep-alive"]

    def ratios(runs, over):
        return ", ".join(f"{run['program']} {run['cached'] / run[over]:.2f}" for run in runs)

    worst_static = min(run["cached"] / run["static"] for run in fresh)
    worst_uncached = min(run["cached"] / run["uncached"] for run in fresh)
    failed = sum(figures["failed"].values())
    targets = [
        f"- Through the nginx micro-cache at least {CACHED_OVER_STATIC} × the static file's rate, a new connection"
        f" per request: {ratios(fresh, 'static')}: {verdict(worst_static >= CACHED_OVER_STATIC)}"
        f" (keep-alive: {ratios(kept, 'static')}).",
        f"- Through the nginx micro-cache at least {CACHED_OVER_UNCACHED} × the uncached rate, a new connection"
        f" per request: {ratios(fresh, 'uncached')}: {verdict(worst_uncached >= CACHED_OVER_UNCACHED)}"
        f" (keep-alive: {ratios(kept, 'uncached')}).",
        f"- No failed request under load: {failed} failed: {verdict(failed == 0)}.",
    ]
    return table, targets


def main():
    arguments = argparse.ArgumentParser(description="The benchmark's table, from run.sh's results.")
    arguments.add_argument("results")
    arguments.add_argument("machine")
    arguments.add_argument("date")
    arguments.add_argument("load")
    arguments.add_argument("--programs", nargs="+", required=True)
    arguments.add_argument("--sizes", nargs="+", type=int, required=True)
    options = arguments.parse_args()
    results, programs, sizes = options.results, options.programs, options.sizes
    glibc_programs = [program + GLIBC for program in programs]
    lines = []
    out = lines.append

    out(f"Machine: {options.machine}. Date: {options.date}. Load average: {options.load}.")
    out("")
    start = Timings(results, "start")
    nothing = start.median("do_nothing_musl")
    nothing_cpu = start.mean_cpu("do_nothing_musl")
    out("One request on the sample board (50 callers, 8 nodes, 20 oneliners); ratios to the do-nothing")
    out("executables linked statically against musl and against glibc, taken within each round:")
    out("")
    out("| Executable | Median | Ratio to musl do-nothing | Ratio to glibc do-nothing | Runs |")
    out("|---|---:|---:|---:|---:|")
    to_musl = {}
    to_glibc = {}
    names = ["do_nothing_musl", "do_nothing_glibc"] + programs + glibc_programs
    for name in names:
        to_musl[name] = start.ratio(name, "do_nothing_musl")
        to_glibc[name] = start.ratio(name, "do_nothing_glibc")
        out(
            f"| {label(name)} | {ms(start.median(name))} | {to_musl[name]:.3f} | {to_glibc[name]:.3f} "
            f"| {start.runs(name)} |"
        )
    out("")

    out("The last-callers page by the size of callers.dat (musl):")
    out("")
    out("| Records | tembrix median | Rows per second | Block floor median | Ratio to floor | Time per row | CPU per row | Runs |")
    out("|---:|---:|---:|---:|---:|---:|---:|---:|")
    floor_ratios = {}
    cpu_per_row = {}
    for size in sizes:
        timings = Timings(results, f"callers-{size}")
        page, floor = timings.median("tembrix"), timings.median("block_floor")
        floor_ratios[size] = timings.ratio("tembrix", "block_floor")
        # What a row adds beyond the cost of starting a process. The CPU
        # time leaves out the waits for a processor that another process
        # holds, so it tells linear growth on a busy machine too.
        time_per_row = (page - nothing) / size
        cpu_per_row[size] = (timings.mean_cpu("tembrix") - nothing_cpu) / size
        out(
            f"| {size:,} | {ms(page)} | {size / page:,.0f} | {ms(floor)} | {floor_ratios[size]:.3f} "
            f"| {time_per_row * 1e6:.2f} µs | {cpu_per_row[size] * 1e6:.2f} µs | {timings.runs('tembrix')} |"
        )
    out("")

    feeds = Timings(results, "feed")
    smallest = f"bbs-status@callers-{min(sizes)}"
    feed = {size: feeds.median(f"bbs-status@callers-{size}") for size in sizes}
    out("bbs-status (ListLimit 20) by the size of callers.dat, all sizes in the same rounds:")
    out("")
    out("| Records | bbs-status median | Ratio to the smallest | Runs |")
    out("|---:|---:|---:|---:|")
    for size in sizes:
        name = f"bbs-status@callers-{size}"
        out(f"| {size:,} | {ms(feed[size])} | {feeds.ratio(name, smallest):.3f} | {feeds.runs(name)} |")
    out("")

    hiding = Timings(results, "hidden")
    out("bbs-status on 1,000,000 callers, the sysop's every other call, hiding the sysop behind a full Hidden line")
    out("(255 bytes, 29 names) against the plain feed of the same board, in the same rounds; the sample board's")
    out("feed for scale:")
    out("")
    out("| Feed | Median | Ratio to plain | Instructions | Runs |")
    out("|---|---:|---:|---:|---:|")
    for variant in ("plain", "hidden"):
        name = "bbs-status@" + variant
        out(
            f"| {variant} | {ms(hiding.median(name))} | {hiding.ratio(name, 'bbs-status@plain'):.3f} "
            f"| {instructions(results, 'feed-' + variant):,} | {hiding.runs(name)} |"
        )
    out(f"| sample board | | | {instructions(results, 'feed-sample'):,} | |")
    out("")

    out("Size, memory and system calls (one run on the sample board; brk and mmap are the heap's, a read-only")
    out("mapping of a file aside):")
    out("")
    out("| Executable | Size | Peak resident memory | System calls | Heap calls (brk, mmap, mremap, munmap) |")
    out("|---|---:|---:|---:|---:|")
    executables = executable_sizes(results)
    rss = {}
    calls = {}
    for name in ["do_nothing_musl"] + programs + ["block_floor", "do_nothing_glibc"] + glibc_programs:
        calls[name] = system_calls(results, name)
        memory = ""
        if name != "block_floor":
            rss[name] = peak_rss_kib(results, name)
            memory = f"{rss[name]} KiB"
        out(
            f"| {label(name)} | {kib(executables[name])} | {memory} | {sum(calls[name].values())} "
            f"| {heap_calls(results, name)} |"
        )
    rss["tembrix-1000000"] = peak_rss_kib(results, "tembrix-1000000")
    out(f"| tembrix, 1,000,000 records | | {rss['tembrix-1000000']} KiB | | |")
    out("")

    out("The system calls of one request, by name (strace -c):")
    out("")
    out("| Executable | System calls |")
    out("|---|---|")
    for name in ["do_nothing_musl", "do_nothing_glibc"] + programs + ["block_floor"]:
        by_count = sorted(calls[name].items(), key=lambda item: (-item[1], item[0]))
        out(f"| {label(name)} | " + ", ".join(f"{call} {count}" for call, count in by_count) + " |")
    out("")

    out("| Program | Instructions, 1,000 records | Instructions, 10,000 records | Instructions per row |")
    out("|---|---:|---:|---:|")
    for name, title in [("tembrix", "tembrix"), ("floor", "block floor")]:
        small, large = instructions(results, name + "-1000"), instructions(results, name + "-10000")
        out(f"| {title} | {small:,} | {large:,} | {(large - small) / 9000:,.0f} |")
    out("")

    load_table, load_targets = load_figures(results)
    out(load_table)
    out("")

    linear_sizes = [size for size in sizes if size >= 10000]
    spread = max(cpu_per_row[size] for size in linear_sizes) / min(cpu_per_row[size] for size in linear_sizes)
    # Within rounds, as every other ratio here: each larger board against
    # the smallest of its round.
    feed_growth = max(feeds.ratio(f"bbs-status@callers-{size}", smallest) for size in sizes)
    musl_heap = heap_calls(results, "do_nothing_musl")
    glibc_heap = heap_calls(results, "do_nothing_glibc")
    no_heap = all(heap_calls(results, program) <= musl_heap for program in programs) and all(
        heap_calls(results, program) <= glibc_heap for program in glibc_programs
    )
    out("Targets:")
    out("")
    for program in programs:
        limit = START_LIMITS_MUSL.get(program)
        if limit is not None:
            out(
                f"- {program}: one request at most {limit} × the musl do-nothing: {to_musl[program]:.3f}: "
                f"{verdict(to_musl[program] <= limit)} (× the glibc do-nothing: {to_glibc[program]:.3f})."
            )
    tembrix_calls = sum(calls["tembrix"].values())
    out(
        f"- The 50-caller page in at most {SYSCALL_LIMIT} system calls: {tembrix_calls}: "
        f"{verdict(tembrix_calls <= SYSCALL_LIMIT)}."
    )
    for size in FLOOR_SIZES:
        if size in floor_ratios:
            out(
                f"- tembrix on {size:,} records at most {FLOOR_LIMIT} × the block floor: "
                f"{floor_ratios[size]:.3f}: {verdict(floor_ratios[size] <= FLOOR_LIMIT)}."
            )
    out(
        f"- bbs-status costs no more on a larger callers.dat (the costliest size at most {FEED_GROWTH} × the "
        f"{min(sizes):,}-record board's, within rounds): {feed_growth:.3f}: {verdict(feed_growth <= FEED_GROWTH)}."
    )
    out(
        f"- Linear growth (CPU time per row from {min(linear_sizes):,} to {max(linear_sizes):,} records within "
        f"{LINEAR_SPREAD} × of each other): {spread:.3f}: {verdict(spread <= LINEAR_SPREAD)}."
    )
    out(
        f"- No heap (no brk, mmap, mremap or munmap beyond the same C library's do-nothing, a read-only mapping of "
        f"a file aside: musl {musl_heap}, glibc {glibc_heap}): {verdict(no_heap)}."
    )
    out(f"- Peak resident memory at most {RSS_LIMIT_KIB} KiB: {verdict(max(rss.values()) <= RSS_LIMIT_KIB)}.")
    for program in programs:
        limit = size_limit_kib(program)
        out(
            f"- {program} at most {limit} KiB: {kib(executables[program])}: "
            f"{verdict(executables[program] <= limit * 1024)}."
        )
    for line in load_targets:
        out(line)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
