#!/usr/bin/env bash
# Builds every test binary with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer in a build folder of its own and runs the whole
# suite there, the demo server and the program the tests start included
# (their findings fail the test that ran them). Lean on purpose: -O1 with line
# tables only, and no benchmarks (they measure speed, which the sanitizers
# change; their code is the program's, which the tests cover). Measured on a
# shared machine: the build takes about 18 minutes on 6 jobs from scratch,
# the run about 3 minutes on 6 (the screen checks on Xvfb take most of it),
# so the whole suite fits CI's time easily.
# QM_SANITIZE_TESTS="test_a test_b" builds and runs only those binaries.
# Any finding stops the program that made it, so its test fails. Extra
# arguments go to ctest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QM_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
jobs="${QM_JOBS:-$(nproc)}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g1" \
    -DQM_SANITIZE=ON -DQM_BUILD_BENCH=OFF -DQM_WERROR="${QM_WERROR:-OFF}" ${QM_CMAKE_ARGS:-}
fi
tests="${QM_SANITIZE_TESTS:-all}"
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
