#!/usr/bin/env bash
# The program's two libraries (app.so and the signed-in screens' features.so)
# each bind their own copy of an inline variable or of a function's static
# variable, so a variable of ours that both define would be two: a provider
# set on one side and read on the other would never change. None of our
# variables (namespace qm, outside anonymous namespaces) is defined in both.
set -uo pipefail
first="${1:?usage: one_state_test.sh <app.so> <features.so>}"
second="${2:?usage: one_state_test.sh <app.so> <features.so>}"
# Variables of ours in writable data (.data, .bss and their thread-local
# kin; not .rodata or .data.rel.ro): a constant both define is the same
# value twice, which changes nothing. objdump -t writes the address, seven
# columns of flags (the seventh "O" for an object), the section, the size and
# the name.
ours() {
  objdump -t "$1" \
    | awk '{ n = split(substr($0, 26), f, /[ \t]+/); section = f[1]; name = f[n] }
           substr($0, 24, 1) == "O" && section ~ /^\.(data|bss|tdata|tbss)(\.|$)/ && section !~ /^\.data\.rel\.ro/ &&
           name ~ /^_Z(GV)?Z?N2qm/ && name !~ /^_Z(GV)?Z?N2qm12_GLOBAL__N_/ { print name }' \
    | LC_ALL=C sort -u
}
both="$(LC_ALL=C comm -12 <(ours "$first") <(ours "$second"))"
if [[ -n "$both" ]]; then
  echo "FAIL: defined in both libraries (define each once, in a source file of one side):"
  c++filt <<<"$both" | sed 's/^/  /'
  exit 1
fi
echo "one state: ok"
