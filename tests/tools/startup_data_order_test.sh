#!/usr/bin/env bash
# The program's library lays the read-only data its start reads first and
# side by side: a section ".rodata.start" begins the read-only, not
# executable segment, page-aligned, before ".rodata"; it holds every type
# name that src/app/startup_data.txt names, and the list still names the
# library's type names (most of them: a few may have gone since it was
# written; many gone means it is out of date: run tools/startup-data.py).
set -uo pipefail
root="${1:?usage: startup_data_order_test.sh <source-root> <app.so>}"
library="${2:?usage: startup_data_order_test.sh <source-root> <app.so>}"
list="$root/src/app/startup_data.txt"
status=0
source "$(dirname "${BASH_SOURCE[0]}")/laid_first.sh"

section_bounds "$library" .rodata.start .rodata
if (( 16#$address % 4096 != 0 )); then
  echo "FAIL: .rodata.start does not begin a page"; status=1
fi
# The flags of the segment that holds it (program headers in their order).
flags="$(readelf -lW "$library" | awk '
  /^ *[A-Z_]+ +0x/ { kind[n++] = ($1 != "LOAD") ? "other" : ($7 ~ /E/ || $8 ~ /E/) ? "executable" : "read-only" }
  /Section to Segment mapping/ { mapping = 1; next }
  mapping && $1 ~ /^[0-9]+$/ { for (i = 2; i <= NF; i++) if ($i == ".rodata.start") print kind[$1 + 0] }')"
if [[ "$flags" != "read-only" ]]; then
  echo "FAIL: .rodata.start does not lie in a read-only, not executable segment (${flags:-none})"; status=1
fi
# A type name's section is ".rodata." and its symbol.
check_listed "$library" "$(sed -n 's/^\.rodata\.\(_ZTS[^ ]*\)$/\1/p' "$list")" '^[rRvV]$' "type name" "$list" tools/startup-data.py

[[ $status -eq 0 ]] && echo "startup data order: ok ($found of $listed type names laid first)"
exit $status
