# Sourced by the tests that check how the program's library lays what its
# start uses: a section of its own, before the section that holds the rest,
# that holds every listed symbol. Sets `status` to 1 on a failure.

# section_bounds LIBRARY SECTION NEXT: sets `start` and `end` (16 hexadecimal
# digits, as nm writes addresses: compared as text) and `address` (the
# section's address, as readelf writes it); fails when SECTION is missing or
# does not lie before NEXT.
section_bounds() {
  local library="$1" section="$2" next="$3" sections size next_address
  laid_section="$section"
  sections="$(readelf -SW "$library" | sed 's/^ *\[ *[0-9]*\]//')"
  address="" size=""
  read -r _ _ address _ size _ < <(awk -v name="$section" '$1 == name' <<<"$sections")
  if [[ -z "${address:-}" ]]; then
    echo "FAIL: $library has no $section section"; exit 1
  fi
  start="$(printf '%016x' $((16#$address)))"
  end="$(printf '%016x' $((16#$address + 16#$size)))"
  read -r _ _ next_address _ < <(awk -v name="$next" '$1 == name' <<<"$sections")
  if [[ "$(printf '%016x' $((16#$next_address)))" < "$end" ]]; then
    echo "FAIL: $section does not lie before $next"; status=1
  fi
}

# check_listed LIBRARY NAMES TYPES WHAT LIST TOOL: every name of NAMES (one a
# line) that LIBRARY defines with an nm type matching TYPES lies in
# [start, end), and LIBRARY defines most of them (a few may have gone since
# LIST was written; many gone means it is out of date: run TOOL). Sets
# `found` and `listed`.
check_listed() {
  local library="$1" names="$2" types="$3" what="$4" list="$5" tool="$6" report line
  report="$(nm --defined-only "$library" | awk -v start="$start" -v end="$end" -v types="$types" '
    FNR == NR { if ($0 != "") { listed[$0] = 1; count++ } next }
    $2 ~ types && ($3 in listed) { found[$3] = 1; a = $1 ""; if (a < start "" || a >= end "") outside[$3] = 1 }
    END {
      n = 0; for (f in found) n++
      for (f in outside) print "outside: " f
      print "listed " count + 0 " found " n
    }' <(printf '%s\n' "$names") -)"
  while read -r line; do
    case "$line" in
      outside:*) echo "FAIL: a listed $what lies outside $laid_section: ${line#outside: }"; status=1 ;;
      listed*)
        read -r _ listed _ found <<<"$line"
        if (( listed == 0 || found * 10 < listed * 9 )); then
          echo "FAIL: the library defines only $found of the $listed ${what}s in $list: run $tool"
          status=1
        fi ;;
    esac
  done <<<"$report"
}
