#!/usr/bin/env bash
# The program's libraries (app.so and the signed-in screens' features.so)
# lay the functions its start runs first and side by side: in each, a
# section ".text.start" before ".text" holds every function of its own that
# src/app/startup_functions.txt names, and the list still names the
# libraries' functions (most of them: a few may have gone since it was
# written; many gone means it is out of date: run tools/startup-functions.sh).
# The libraries' relative relocations are packed.
set -uo pipefail
root="${1:?usage: startup_order_test.sh <source-root> <app.so> [<library>...]}"
shift
[[ $# -ge 1 ]] || { echo "usage: startup_order_test.sh <source-root> <app.so> [<library>...]"; exit 2; }
list="$root/src/app/startup_functions.txt"
status=0
source "$(dirname "${BASH_SOURCE[0]}")/laid_first.sh"
found_names="$(mktemp)"
trap 'rm -f "$found_names"' EXIT

for library in "$@"; do
  section_bounds "$library" .text.start .text
  if ! readelf -SW "$library" | grep -q ' \.relr\.dyn '; then
    echo "FAIL: $library has no packed relative relocations (.relr.dyn)"; status=1
  fi
  report="$(nm --defined-only "$library" | awk -v start="$start" -v end="$end" '
    FNR == NR { if ($0 !~ /^#/ && $0 != "") { listed[$0] = 1 } next }
    $2 ~ /^[tTwW]$/ && ($3 in listed) { found[$3] = 1; a = $1 ""; if (a < start "" || a >= end "") outside[$3] = 1 }
    END {
      for (f in outside) print "outside: " f
      for (f in found) print "found: " f
    }' "$list" -)"
  while read -r line; do
    case "$line" in
      outside:*) echo "FAIL: a listed function lies outside .text.start of $library: ${line#outside: }"; status=1 ;;
      found:*) echo "${line#found: }" >>"$found_names" ;;
    esac
  done <<<"$report"
done

listed="$(grep -v '^#' "$list" | grep -vc '^$')"
found="$(LC_ALL=C sort -u "$found_names" | wc -l)"
if (( listed == 0 || found * 10 < listed * 9 )); then
  echo "FAIL: the libraries define only $found of the $listed functions in $list: run tools/startup-functions.sh"
  status=1
fi

[[ $status -eq 0 ]] && echo "startup order: ok ($found of $listed functions laid first)"
exit $status
