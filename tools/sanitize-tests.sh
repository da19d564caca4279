#!/usr/bin/env bash
# Builds tests with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer in a build folder of its own and runs them. Lean
# on purpose: -O1 with line tables only, no benchmarks, and by default only the
# test binaries that drive the network clients, the session, the engine and
# the program's start and exit against misbehaving servers, and the fuzz run of the HTML readers
# (QM_SANITIZE_TESTS="all" builds and runs every test). Any finding stops the program that made it, so its test fails.
# Extra arguments go to ctest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QM_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
jobs="${QM_JOBS:-$(nproc)}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g1" \
    -DQM_SANITIZE=ON -DQM_BUILD_BENCH=OFF -DQM_WERROR="${QM_WERROR:-OFF}" ${QM_CMAKE_ARGS:-}
fi
tests="${QM_SANITIZE_TESTS:-test_core_http test_core_cable test_features_auth test_app_exit test_engine test_runner test_framework_html}"
if [[ "$tests" == all ]]; then
  cmake --build "$build" --parallel "$jobs"
  selection=()
else
  # shellcheck disable=SC2086
  cmake --build "$build" --parallel "$jobs" --target $tests
  selection=(-R "^($(echo $tests | tr ' ' '|'))\$")
fi
supp="$here/tools/sanitizers"
# Child processes (the program, the demo server) inherit these.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" "${selection[@]}" "$@"
