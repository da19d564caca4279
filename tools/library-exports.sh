#!/usr/bin/env bash
# tools/library-exports.sh ENTRY_MAP APP_OBJECTS FEATURES_OBJECTS OUT: writes
# the version script of data/app.so: the global names of ENTRY_MAP (the
# program's entry) and every symbol that the objects of features.so use and
# the objects of app.so define, so that nobody keeps that list by hand.
# APP_OBJECTS and FEATURES_OBJECTS name one object file a line.
set -euo pipefail
entry="${1:?usage: library-exports.sh ENTRY_MAP APP_OBJECTS FEATURES_OBJECTS OUT}"
app_objects="${2:?}"
features_objects="${3:?}"
out="${4:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# -P: "name type [value size]", one symbol a line.
grep -v '^$' "$app_objects" | xargs nm -P --defined-only \
  | awk 'NF >= 2 && $2 !~ /^[aNnUu?]$/ && $1 !~ /:$/ { print $1 }' | LC_ALL=C sort -u >"$work/defined"
grep -v '^$' "$features_objects" | xargs nm -P --undefined-only \
  | awk 'NF >= 2 && $1 !~ /:$/ { print $1 }' | LC_ALL=C sort -u >"$work/used"
# A symbol some feature object defines is the library's own (an inline
# function, a template's instance): it binds inside features.so.
grep -v '^$' "$features_objects" | xargs nm -P --defined-only \
  | awk 'NF >= 2 && $1 !~ /:$/ { print $1 }' | LC_ALL=C sort -u >"$work/own"
LC_ALL=C comm -12 "$work/defined" "$work/used" | LC_ALL=C comm -23 - "$work/own" >"$work/exported"

globals="$(sed -n 's/^[[:space:]]*global:[[:space:]]*\(.*\);[[:space:]]*$/\1/p' "$entry" | tr -d ' ')"
[[ -n "$globals" ]] || { echo "library-exports: no global names in $entry" >&2; exit 1; }
{
  echo "/* Written by tools/library-exports.sh: the program's entry and what features.so takes from app.so. */"
  echo "{"
  echo "  global:"
  tr ';' '\n' <<<"$globals" | grep -v '^$' | sed 's/^/    /; s/$/;/'
  sed 's/^/    "/; s/$/";/' "$work/exported"
  echo "  local: *;"
  echo "};"
} >"$out.tmp"
mv "$out.tmp" "$out"
