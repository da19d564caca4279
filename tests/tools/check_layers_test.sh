#!/usr/bin/env bash
# tools/check-layers.sh passes on the project's own sources and names every
# include against the layers in a small tree that has one of each kind.
set -uo pipefail
root="${1:?usage: check_layers_test.sh <source-root>}"
cd "$root"
status=0

if ! out="$(tools/check-layers.sh src 2>&1)"; then
  echo "FAIL: src/ has includes against the layers:"; echo "$out"; status=1
fi

fixture=tests/fixtures/layers
out="$(tools/check-layers.sh "$fixture/src" 2>/dev/null)"
rc=$?
if [[ $rc -ne 1 ]]; then
  echo "FAIL: the fixture should fail with status 1, got $rc"; status=1
fi
if ! diff -u "$fixture/expected.txt" <(printf '%s\n' "$out"); then
  echo "FAIL: the fixture's report differs from $fixture/expected.txt"; status=1
fi

if tools/check-layers.sh "$fixture/no-such-folder" >/dev/null 2>&1; then
  echo "FAIL: a missing folder should fail"; status=1
fi

[[ $status -eq 0 ]] && echo "check-layers: ok"
exit $status
