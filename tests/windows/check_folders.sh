#!/usr/bin/env bash
# check_folders.sh - the zip's bbs-pages-check.exe under Wine, on a whole
# programs' folder and on a table of faulty ones: its exit status and the
# words that name the fault.
#
# Usage: check_folders.sh LINUX_BUILD ZIP_FOLDER WINE
# ZIP_FOLDER is the unzipped bbs-web-pages folder; WINEPREFIX names a
# prefix whose server runs (run.sh starts one), WINESERVER that server's
# program. Drive M: is made a network drive of that prefix, as a drive
# letter mapped to a share, and the server started again.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux=$1 zipped=$2 wine=$3
board="Harbour Lights BBS"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
node_limit=$("$linux/tools/sample_bbs" describe tools/sample-bbs.txt --node-limit)

windows_path() { # Linux path: the same place as Wine's Z: drive names it
  printf 'Z:%s' "${1//\//\\}"
}

# A programs' folder: the five executables and a .cfg for each page, with
# DataPath (as bytes) pointing at the sample BBS; nothing else.
make_folder() { # folder, DataPath
  mkdir -p "$1"
  cp "$zipped"/*.exe "$1/"
  for program in tembrix 5morvane; do
    printf '%s\r\n%s\r\n' "$board" "$2" >"$1/$program.cfg"
  done
  for program in quandelo bbs-status; do
    printf '%s\r\n%s\r\n%s\r\n' "$board" "$2" "$node_limit" >"$1/$program.cfg"
  done
}

mkdir "$scratch/bbs"
"$linux/tools/sample_bbs" write tools/sample-bbs.txt "$scratch/bbs" >/dev/null
data=$(windows_path "$scratch/bbs/")

# Drive M: as Windows shows a mapped network drive, holding a copy of the
# BBS; it answers, as a mapped drive does while its owner is logged on.
mkdir -p "$scratch/share/bbs"
cp "$scratch/bbs"/* "$scratch/share/bbs/"
ln -s "$scratch/share" "$WINEPREFIX/dosdevices/m:"
"$wine" reg add 'HKLM\Software\Wine\Drives' /v m: /d network /f >/dev/null 2>&1
# The drive types are read when the server starts: a new one, kept
# running as before, holding no output of ours open.
wineserver=${WINESERVER:-$(command -v wineserver)}
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
"$wineserver" -p </dev/null >/dev/null 2>&1

failures=0
environment=() # more variables for the check's environment
# case name, folder, expected exit status, then words the output must hold;
# a word starting with ! must not be in it. The folder is given as an
# argument, but for "-": the check then runs from the whole folder and
# checks where it stands; an option is given to the whole folder's check.
check() {
  local name=$1 folder=$2 expected=$3
  shift 3
  local status=0 arguments=() executable=$scratch/whole/bbs-pages-check.exe
  if [[ $folder == --* ]]; then
    arguments=("$folder")
  elif [ "$folder" != - ]; then
    arguments=("$(windows_path "$folder")")
    [ ! -e "$folder/bbs-pages-check.exe" ] || executable=$folder/bbs-pages-check.exe
  fi
  (cd "$scratch" && env "${environment[@]}" WINEDEBUG=-all timeout 120 "$wine" "$executable" "${arguments[@]}" \
    </dev/null >"$scratch/out" 2>&1) || status=$?
  local wrong=""
  [ "$status" -eq "$expected" ] || wrong="exit $status, not $expected"
  for word in "$@"; do
    if [[ $word == !* ]]; then
      ! grep -qiF -- "${word#!}" "$scratch/out" || wrong+="${wrong:+; }says \"${word#!}\""
    else
      grep -qiF -- "$word" "$scratch/out" || wrong+="${wrong:+; }does not say \"$word\""
    fi
  done
  if [ -z "$wrong" ]; then
    echo "ok   bbs-pages-check.exe: $name"
    [ -z "${CHECK_SHOW:-}" ] || sed 's/^/     | /' "$scratch/out"
  else
    echo "FAIL bbs-pages-check.exe: $name: $wrong"
    sed 's/^/     | /' "$scratch/out"
    failures=$((failures + 1))
  fi
}

make_folder "$scratch/whole" "$data"
check "a whole folder, checked where it stands" - 0 "checking with the rights of" "icacls" "!problem:"
check "a whole folder, named" "$scratch/whole" 0 "tembrix" "quandelo" "5morvane" "bbs-status"

# The zip's folder as unzipped, with the sysop's .cfg files added: its
# web.config, README.txt and examples are no fault.
cp -r "$zipped" "$scratch/unzipped"
for config in "$scratch/whole"/*.cfg; do cp "$config" "$scratch/unzipped/"; done
check "the unzipped folder with its four .cfg files" "$scratch/unzipped" 0 "!problem:"

mkdir "$scratch/bbs-no-callers"
cp "$scratch/bbs"/* "$scratch/bbs-no-callers/"
rm "$scratch/bbs-no-callers/callers.dat"
make_folder "$scratch/no-callers" "$(windows_path "$scratch/bbs-no-callers/")"
check "callers.dat missing" "$scratch/no-callers" 1 "callers.dat" "is missing"

make_folder "$scratch/no-config" "$data"
rm "$scratch/no-config/tembrix.cfg"
check "tembrix.cfg missing" "$scratch/no-config" 1 "tembrix.cfg"

make_folder "$scratch/bom" "$data"
printf '\xef\xbb\xbf%s\r\n%s\r\n' "$board" "$data" >"$scratch/bom/tembrix.cfg"
check "a .cfg saved with a UTF-8 byte order mark" "$scratch/bom" 1 "byte order mark" "ANSI"

make_folder "$scratch/no-backslash" "${data%\\}"
check "DataPath without its trailing backslash" "$scratch/no-backslash" 1 "${data%\\}callers.dat" "$data"

# Windows opens a path written with / as one written with \.
make_folder "$scratch/slashes" "Z:$scratch/bbs/"
check "DataPath written with forward slashes" "$scratch/slashes" 0 "!problem:" "!notice:"

# The sysop means C:\...\Bücher\: Notepad wrote the ü in UTF-8.
mkdir "$scratch/Bücher"
cp "$scratch/bbs"/* "$scratch/Bücher/"
make_folder "$scratch/utf-8" "$(windows_path "$scratch/")B"$'\xc3\xbc'"cher\\"
check "DataPath saved as UTF-8" "$scratch/utf-8" 1 "UTF-8" "ANSI"

# An alpha, in the OEM code page a DOS editor writes: no ANSI character.
make_folder "$scratch/oem" "$(windows_path "$scratch/")"$'\xe0'"\\"
check "DataPath with an OEM character the ANSI code page lacks" "$scratch/oem" 1 "ANSI"

make_folder "$scratch/mapped" "M:\\bbs\\"
check "DataPath on a mapped drive letter that answers" "$scratch/mapped" 1 "M:" "mapped" "UNC"

environment=(GATEWAY_INTERFACE=CGI/1.1 REQUEST_METHOD=GET)
check "started as a CGI program" "$scratch/whole" 0 "403 Forbidden" "!callers.dat" "!Harbour"
environment=()

check "--help" --help 0 "FOLDER" "icacls" "Encoding: ANSI" "UNC"
check "a folder that holds none of the programs" "$scratch/bbs" 2 "none of"

[ "$failures" -eq 0 ]
