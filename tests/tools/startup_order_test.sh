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
source "$(dirname "${BASH_SOURCE[0]}")/laid_first.sh"

section_bounds "$library" .text.start .text
if ! readelf -SW "$library" | grep -q ' \.relr\.dyn '; then
  echo "FAIL: $library has no packed relative relocations (.relr.dyn)"; status=1
fi
check_listed "$library" "$(grep -v '^#' "$list")" '^[tTwW]$' function "$list" tools/startup-functions.sh

[[ $status -eq 0 ]] && echo "startup order: ok ($found of $listed functions laid first)"
exit $status
