# expect.sh - sourced by the shell tests. `expect DESCRIPTION COMMAND...`
# runs the command and prints "ok" or "FAIL" with the description, counting
# failures in $failures; a test ends with [ "$failures" -eq 0 ].
failures=0
expect() { # description, command...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
