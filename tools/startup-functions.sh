#!/usr/bin/env bash
# startup-functions.sh [BUILD]: writes src/app/startup_functions.txt, the
# functions of data/app.so that the program runs from its start to the
# settled sign-in form (against the demo server, no session kept). The
# library's link lays these side by side (src/CMakeLists.txt), so that the
# start faults in a few pages of its code instead of pages spread over the
# whole library, and the idle program keeps less of it resident. It also
# writes src/app/startup_sources.txt, the source files whose functions throw
# or catch an exception on the way (none, while the start throws nothing: a
# plugin's refusal comes back as a result): they are linked first, so that
# the unwinder reads their entries of the unwinding tables side by side.
# Last it runs tools/startup-data.py, which writes the list of the read-only
# data these functions read, laid side by side the same way.
#
# Run it after a change that moves much of what the start runs (a new
# static object in many files, another first screen); a function the list
# does not name still works, it is only laid with the others.
# Runs the program under callgrind (valgrind) on an X display of its own;
# takes a minute or two.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
out="$here/src/app/startup_functions.txt"
for tool in valgrind callgrind_control; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian package valgrind)" >&2; exit 1; }
done
for file in "$build/quelmar" "$build/demo-server" "$build/data/app.so"; do
  [[ -x "$file" || -f "$file" ]] || { echo "build first: $file is missing" >&2; exit 1; }
done

work="$(mktemp -d -t quelmar-startup-functions.XXXXXX)"
server=""
program=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/home" "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME QUELMAR_SERVER_URL

"$build/demo-server" --port 0 >"$work/server.log" 2>&1 &
server=$!
url=""
for _ in $(seq 100); do
  url="$(sed -n 's/.*listening on \([^ ]*\).*/\1/p' "$work/server.log" | head -n 1)"
  [[ -n "$url" ]] && break
  sleep 0.2
done
[[ -n "$url" ]] || { echo "the demo server did not start" >&2; exit 1; }

run() {
  valgrind --tool=callgrind --demangle=no --dump-instr=no --compress-strings=no --compress-pos=no \
    --callgrind-out-file="$work/callgrind.%p" "$build/quelmar" --server "$url" >"$work/program.log" 2>&1 &
  program=$!
  # Settled: no processor time spent for five seconds in a row.
  local last=-1 quiet=0 now
  for _ in $(seq 600); do
    sleep 1
    now="$(awk '{print $14 + $15}' "/proc/$program/stat" 2>/dev/null)" || { echo "the program ended" >&2; exit 1; }
    if (( now - last <= 2 )); then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
    (( quiet >= 5 )) && break
  done
  callgrind_control -d "$program" >/dev/null
  for _ in $(seq 100); do
    [[ -s "$work/callgrind.$program.1" ]] && break
    sleep 0.2
  done
  kill "$program"
  wait "$program" 2>/dev/null || true
}
if [[ -z "${DISPLAY:-}" ]]; then
  export -f run
  export build url work
  "$here/tools/with-display.sh" bash -c 'run; echo "$program" >"$work/pid"'
else
  run
  echo "$program" >"$work/pid"
fi
dump="$work/callgrind.$(cat "$work/pid").1"
[[ -s "$dump" ]] || { echo "callgrind wrote nothing" >&2; exit 1; }

# Names of the library's own functions only (the callgrind of Debian 12 names
# the object of some of them "???"), each with the other names of its code (a
# constructor's or destructor's variants share one body, whose section bears
# one of them).
awk '/^ob=/ { ours = ($0 ~ /\/app\.so$/ || $0 == "ob=???") }
     /^fn=/ && ours { name = substr($0, 4); sub(/'"'"'[0-9]+$/, "", name); print name }' "$dump" >"$work/run"
nm --defined-only "$build/data/app.so" >"$work/symbols"
{
  echo "# The functions of data/app.so that the start to the settled sign-in form runs,"
  echo "# laid side by side in the library. Written by tools/startup-functions.sh."
  awk 'FNR == NR { ran[$1] = 1; next }
       $2 ~ /^[tTwW]$/ { at[$3] = $1; names[$1] = names[$1] " " $3 }
       END { for (name in ran) if (name in at) { n = split(names[at[name]], all, " "); for (i = 1; i <= n; i++) print all[i] } }' \
    "$work/run" "$work/symbols" | LC_ALL=C sort -u
} >"$out"
# The functions that throw or catch, then the sources of the objects that
# define them (the object of a source is src/CMakeFiles/app.dir/SOURCE.o).
awk '/^ob=/ { ours = ($0 ~ /\/app\.so$/ || $0 == "ob=???") }
     /^fn=/ { caller = ours ? substr($0, 4) : ""; sub(/'"'"'[0-9]+$/, "", caller) }
     /^cfn=(__cxa_throw|__cxa_rethrow|__cxa_begin_catch|_Unwind_Resume|_ZSt17rethrow_exception.*)$/ && caller != "" { print caller }' \
  "$dump" | LC_ALL=C sort -u >"$work/unwinding"
sources="$here/src/app/startup_sources.txt"
objects="$build/src/CMakeFiles/app.dir"
{
  echo "# The sources of data/app.so whose functions throw or catch an exception on the"
  echo "# start to the settled sign-in form; linked first. Written by tools/startup-functions.sh."
  find "$objects" -name '*.cpp.o' | LC_ALL=C sort | while read -r object; do
    if nm --defined-only "$object" | awk '$2 ~ /^[tT]$/ { print $3 }' | LC_ALL=C sort -u |
      LC_ALL=C comm -12 - "$work/unwinding" | grep -q .; then
      source="${object#"$objects"/}"
      echo "${source%.o}"
    fi
  done
} >"$sources"
echo "$(grep -vc '^#' "$out") functions in $out, $(grep -vc '^#' "$sources") sources in $sources"
# The read-only data those functions read (src/app/startup_data.txt), from
# the same build's objects.
python3 "$here/tools/startup-data.py" "$build"
