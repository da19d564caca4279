#!/usr/bin/env bash
# The program's library lays the functions its start runs first and side by
# side: a section ".text.start" before ".text" holds every function that
# src/app/startup_functions.txt names, and the list still names the
# library's functions (most of them: a few may have gone since it was
# written; many gone means it is out of date: run tools/startup-functions.sh).
# The library's relative relocations are packed.
set -uo pipefail
root="${1:?usage: startup_order_test.sh <source-root> <app.so>}"
library="${2:?usage: startup_order_test.sh <source-root> <app.so>}"
list="$root/src/app/startup_functions.txt"
status=0

# Addresses as 16 hexadecimal digits, as nm writes them (compared as text).
sections="$(readelf -SW "$library" | sed 's/^ *\[ *[0-9]*\]//')"
read -r _ _ address _ size _ < <(awk '$1 == ".text.start"' <<<"$sections")
if [[ -z "${address:-}" ]]; then
  echo "FAIL: $library has no .text.start section"; exit 1
fi
start="$(printf '%016x' $((16#$address)))"
end="$(printf '%016x' $((16#$address + 16#$size)))"
read -r _ _ address _ < <(awk '$1 == ".text"' <<<"$sections")
if [[ "$(printf '%016x' $((16#$address)))" < "$end" ]]; then
  echo "FAIL: .text.start does not lie before .text"; status=1
fi
if ! awk '$1 == ".relr.dyn"' <<<"$sections" | grep -q .; then
  echo "FAIL: $library has no packed relative relocations (.relr.dyn)"; status=1
fi

# name -> every address it is defined at.
report="$(nm --defined-only "$library" | awk -v start="$start" -v end="$end" '
  FNR == NR { if ($0 !~ /^#/ && $0 != "") { listed[$0] = 1; count++ } next }
  $2 ~ /^[tTwW]$/ && ($3 in listed) { found[$3] = 1; a = $1 ""; if (a < start "" || a >= end "") outside[$3] = 1 }
  END {
    n = 0; for (f in found) n++
    for (f in outside) print "outside: " f
    print "listed " count " found " n
  }' "$list" -)"
while read -r line; do
  case "$line" in
    outside:*) echo "FAIL: a listed function lies outside .text.start: ${line#outside: }"; status=1 ;;
    listed*)
      read -r _ listed _ found <<<"$line"
      if (( listed == 0 || found * 10 < listed * 9 )); then
        echo "FAIL: the library defines only $found of the $listed functions in $list: run tools/startup-functions.sh"
        status=1
      fi ;;
  esac
done <<<"$report"

[[ $status -eq 0 ]] && echo "startup order: ok ($found of $listed functions laid first)"
exit $status
