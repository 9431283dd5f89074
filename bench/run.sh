#!/usr/bin/env bash
# run.sh - measures the pages against starting a process and against reading and writing their bytes in
# blocks, and the micro-cache in front of them under load, as Markdown tables.
#
# Builds the Release programs in build-bench (BENCH_BUILD_DIR to change),
# linked against musl as they are installed, and the same programs linked
# against glibc in build-bench/glibc; makes a small board and last-callers
# files of 1,000 to 1,000,000 records, and prints the table on standard
# output; progress goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(realpath -m "${BENCH_BUILD_DIR:-build-bench}")
# hyperfine -N splits a command at its spaces.
case $build in *[[:space:]]*) echo "bench: the build directory's path must hold no space" >&2; exit 1 ;; esac

bash tools/ensure-packages.sh "the benchmark" cmake g++ make musl-tools hyperfine valgrind strace time python3 \
  nginx fcgiwrap wrk

say() { echo "bench: $*" >&2; }

# Every program timed. A program added here gets its rows in every table;
# write_config gives it its configuration file.
programs=(tembrix quandelo 5morvane bbs-status)
sizes=(1000 10000 100000 1000000)

write_config() { # program directory
  case $1 in
    quandelo | bbs-status) printf 'Bench BBS\r\n%s/\r\n9\r\n' "$2" ;;
    *) printf 'Bench BBS\r\n%s/\r\n' "$2" ;;
  esac >"$2/$1.cfg"
}

# The programs as a web server runs them (musl), and the same sources
# linked statically against glibc.
say "building in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSANITIZE=OFF -DSTATIC_PROGRAMS=ON \
  -DMUSL_PROGRAMS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" \
  --target "${programs[@]}" make_bench_bbs do_nothing_musl do_nothing_glibc block_floor sample_bbs >/dev/null
cmake -S . -B "$build/glibc" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSANITIZE=OFF -DSTATIC_PROGRAMS=ON \
  -DMUSL_PROGRAMS=OFF >/dev/null
cmake --build "$build/glibc" -j "$(nproc)" --target "${programs[@]}" >/dev/null

boards=$build/boards
results=$build/results
rm -rf "$boards" "$results"
mkdir -p "$boards" "$results"

# A board: its data files, copies of the programs and their configuration
# files next to them, as each program looks for them.
make_board() { # directory callers program-directory
  local dir=$1
  mkdir -p "$dir"
  "$build/bench/make_bench_bbs" "$dir" "$2"
  for program in "${programs[@]}"; do
    cp "$3/$program" "$dir/"
    write_config "$program" "$dir"
  done
}

say "making the boards"
sample=$boards/sample
make_board "$sample" 50 "$build"
# The table tells the glibc programs by their board's name.
glibc_board=$boards/glibc
make_board "$glibc_board" 50 "$build/glibc"
for size in "${sizes[@]}"; do
  make_board "$boards/callers-$size" "$size" "$build"
done

nothing_musl=$build/bench/do_nothing_musl
nothing_glibc=$build/bench/do_nothing_glibc
floor=$build/bench/block_floor

# A page that came out empty would time nothing worth knowing, and the two
# C libraries must make the same page; the feed's times (when it was made,
# when each board's node files were written) aside.
times() { sed -E 's/"(generated|since)":"[^"]*"/"\1":""/g'; }
for program in "${programs[@]}"; do
  "$sample/$program" </dev/null >"$results/$program.html"
  [ -s "$results/$program.html" ] || { echo "bench: $program wrote nothing" >&2; exit 1; }
  "$glibc_board/$program" </dev/null | times | cmp -s - <(times <"$results/$program.html") \
    || { echo "bench: $program linked against glibc writes another page" >&2; exit 1; }
done

# hyperfine -N starts each command without a shell, with stdin, stdout and
# stderr on /dev/null. Each round measures every command in turn, the order
# reversed every other round, so that a change in the machine's load falls
# on all of them alike: a ratio is taken within each round.
measure() { # name rounds runs warmup command...
  local name=$1 rounds=$2 runs=$3 warmup=$4
  shift 4
  local commands=("$@") round i
  for ((round = 1; round <= rounds; round++)); do
    hyperfine -N --style none --warmup "$warmup" --runs "$runs" \
      --export-json "$results/$name-$round.json" "${commands[@]}" >/dev/null 2>&1
    warmup=0 # the files stay in the page cache from the first round on
    local reversed=()
    for ((i = ${#commands[@]} - 1; i >= 0; i--)); do reversed+=("${commands[i]}"); done
    commands=("${reversed[@]}")
  done
}

load_before=$(cut -d ' ' -f 1 /proc/loadavg)
say "timing one request of each program"
start=("$nothing_musl" "$nothing_glibc")
for program in "${programs[@]}"; do
  start+=("$sample/$program" "$glibc_board/$program")
done
measure start 10 300 30 "${start[@]}"

for size in "${sizes[@]}"; do
  say "timing $size callers"
  dir=$boards/callers-$size
  case $size in
    1000) rounds=10 runs=20 ;;
    10000) rounds=10 runs=5 ;;
    100000) rounds=8 runs=1 ;;
    *) rounds=3 runs=1 ;;
  esac
  measure "callers-$size" "$rounds" "$runs" 1 "$dir/tembrix" "$floor $dir/callers.dat"
done

# The feed lists the newest 20 whatever the file's size: the boards'
# feeds side by side, in the same rounds.
say "timing bbs-status on every size of callers.dat"
feeds=()
for size in "${sizes[@]}"; do feeds+=("$boards/callers-$size/bbs-status"); done
measure feed 10 200 20 "${feeds[@]}"

# The feed that hides its sysop, who made every other call, behind a full
# Hidden line (255 bytes, the sysop's name last of 29), against the plain
# feed of the same board, in the same rounds: the cost of hiding.
say "timing bbs-status hiding its sysop"
sysop_board=$boards/sysop-1000000
mkdir -p "$sysop_board/plain" "$sysop_board/hidden"
"$build/bench/make_bench_bbs" "$sysop_board" 1000000 Sysop
hidden_line=$(printf 'Guest %02d,' $(seq 1 27))Viewer,Sysop
for variant in plain hidden; do cp "$build/bbs-status" "$sysop_board/$variant/"; done
printf 'Bench BBS\r\n%s/\r\n9\r\n' "$sysop_board" >"$sysop_board/plain/bbs-status.cfg"
printf 'Bench BBS\r\n%s/\r\n9\r\n\r\n\r\n%s\r\n' "$sysop_board" "$hidden_line" >"$sysop_board/hidden/bbs-status.cfg"
! grep -q '"userName":"Sysop"' <("$sysop_board/hidden/bbs-status" </dev/null) \
  || { echo "bench: the hidden feed shows its sysop" >&2; exit 1; }
measure hidden 10 200 20 "$sysop_board/plain/bbs-status" "$sysop_board/hidden/bbs-status"

load_after=$(cut -d ' ' -f 1 /proc/loadavg)

say "peak resident memory"
memory() { # name command...
  local name=$1
  shift
  /usr/bin/time -f %M -o "$results/rss-$name.txt" "$@" </dev/null >/dev/null
}
memory do_nothing_musl "$nothing_musl"
memory do_nothing_glibc "$nothing_glibc"
for program in "${programs[@]}"; do
  memory "$program" "$sample/$program"
  memory "$program@glibc" "$glibc_board/$program"
done
memory tembrix-1000000 "$boards/callers-1000000/tembrix"

# valgrind cannot see the allocations of a static executable, whose malloc
# is its own; the heap shows in the system calls that grow it (brk, mmap),
# traced one by one so that a mapped file can be told from heap memory.
say "system calls"
syscalls() { # name command...
  local name=$1
  shift
  strace -f -c -U name,calls -o "$results/syscalls-$name.txt" "$@" </dev/null >/dev/null
  strace -f -qq -e trace=brk,mmap,mremap,munmap -o "$results/heap-$name.txt" "$@" </dev/null >/dev/null
}
syscalls do_nothing_musl "$nothing_musl"
syscalls do_nothing_glibc "$nothing_glibc"
for program in "${programs[@]}"; do
  syscalls "$program" "$sample/$program"
  syscalls "$program@glibc" "$glibc_board/$program"
done
syscalls block_floor "$floor" "$sample/callers.dat"

say "sizes"
sizes_file=$results/sizes.txt
{
  for program in "${programs[@]}"; do
    echo "$program $(stat -c %s "$sample/$program")"
    echo "$program@glibc $(stat -c %s "$glibc_board/$program")"
  done
  echo "do_nothing_musl $(stat -c %s "$nothing_musl")"
  echo "do_nothing_glibc $(stat -c %s "$nothing_glibc")"
  echo "block_floor $(stat -c %s "$floor")"
} >"$sizes_file"

say "instructions per row"
for size in 1000 10000; do
  dir=$boards/callers-$size
  valgrind --tool=callgrind --callgrind-out-file="$results/ir-tembrix-$size.out" "$dir/tembrix" </dev/null >/dev/null 2>&1
  valgrind --tool=callgrind --callgrind-out-file="$results/ir-floor-$size.out" "$floor" "$dir/callers.dat" </dev/null >/dev/null 2>&1
done

# The load test's figures: nginx's micro-cache against the same bytes as a
# static file and against the programs uncached, on the sample BBS.
# The feed's instructions: the sample board's, and the board whose feed
# hides its sysop, plain and hidden.
for variant in plain hidden; do
  (cd "$sysop_board/$variant" && valgrind --tool=callgrind --callgrind-out-file="$results/ir-feed-$variant.out" \
    ./bbs-status </dev/null >/dev/null 2>&1)
done
(cd "$sample" && valgrind --tool=callgrind --callgrind-out-file="$results/ir-feed-sample.out" ./bbs-status \
  </dev/null >/dev/null 2>&1)

say "the micro-cache under load"
python3 -B tests/servers/load_test.py --figures-only --figures-json "$results/load.json" \
  --programs "$build" --sample-bbs "$build/tools/sample_bbs" >"$results/load.md"

machine="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores, Linux $(uname -r)"
load="$load_before before the timings, $load_after after them"
python3 "$source_dir/bench/table.py" "$results" "$machine" "$(date -u +%Y-%m-%d)" "$load" \
  --programs "${programs[@]}" --sizes "${sizes[@]}"
