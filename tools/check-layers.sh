#!/usr/bin/env bash
# tools/check-layers.sh [src-folder]: fails on any #include "…" that runs
# against the layers of ARCHITECTURE.md, naming the file and line.
#
# Bottom up: framework → core → shared → features → app. A folder includes
# its own layer and the ones below it (a feature may use another feature);
# nothing below app/ includes app/. core/ includes no widget header: none of
# Qt Widgets and no header of ours that includes one (directly or through
# others). The program's host (engine/, plugins/, runner/) includes none of
# the layers.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="${1:-$here/../src}"
[[ -d "$src" ]] || { echo "check-layers: no folder $src" >&2; exit 2; }
# Files are named as the folder was given (src/core/… by default).
shown="${1:-src}"
shown="${shown%/}/"
src="$(cd "$src" && pwd)"

# The Qt Widgets headers (QWidget, QLabel, …) by name.
widgets_dir="$(pkg-config --variable=includedir Qt6Widgets 2>/dev/null || true)/QtWidgets"
[[ -d "$widgets_dir" ]] || widgets_dir="$(ls -d /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets 2>/dev/null | head -n1 || true)"
qt_widget_names="$(mktemp)"
trap 'rm -f "$qt_widget_names"' EXIT
if [[ -n "$widgets_dir" && -d "$widgets_dir" ]]; then
  ls "$widgets_dir" >"$qt_widget_names"
else
  echo "check-layers: Qt Widgets headers not found; core/ is checked for QtWidgets/ includes only" >&2
fi

cd "$src"
find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -printf '%P\n' | LC_ALL=C sort \
  | while read -r f; do grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$f" || true; done \
  | awk -v names="$qt_widget_names" -v shown="$shown" '
    BEGIN {
      rank["framework"] = 0; rank["core"] = 1; rank["shared"] = 2; rank["features"] = 3; rank["app"] = 4
      host["engine"] = 1; host["plugins"] = 1; host["runner"] = 1
      order = "framework → core → shared → features → app"
      while ((getline n < names) > 0) qtWidget[n] = 1
      bad = 0
    }
    function top(path) { sub(/\/.*/, "", path); return path }
    {
      # file:line:text
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      if (match(text, /"[^"]*"/)) {
        target = substr(text, RSTART + 1, RLENGTH - 2); quoted = 1
      } else if (match(text, /<[^>]*>/)) {
        target = substr(text, RSTART + 1, RLENGTH - 2); quoted = 0
      } else next
      n++; incFile[n] = file; incLine[n] = line; incTarget[n] = target; incQuoted[n] = quoted
      if (!quoted && (target in qtWidget || target ~ /^QtWidgets(\/|$)/)) widgetHeader[file] = 1
    }
    END {
      # A header of ours that includes a widget header is one too.
      do {
        grown = 0
        for (i = 1; i <= n; i++)
          if (incQuoted[i] && (incTarget[i] in widgetHeader) && !(incFile[i] in widgetHeader)) {
            widgetHeader[incFile[i]] = 1; grown = 1
          }
      } while (grown)
      for (i = 1; i <= n; i++) {
        from = top(incFile[i]); to = top(incTarget[i]); where = shown incFile[i] ":" incLine[i] ": "
        if (!incQuoted[i]) {
          if (from == "core" && (incTarget[i] in qtWidget || incTarget[i] ~ /^QtWidgets(\/|$)/)) {
            print where "core/ includes the widget header <" incTarget[i] ">"; bad++
          }
          continue
        }
        if (from in host) {
          if (to in rank) { print where from "/ (the program host) includes \"" incTarget[i] "\""; bad++ }
          continue
        }
        if (!(from in rank) || !(to in rank)) continue
        if (rank[to] > rank[from]) {
          print where from "/ includes \"" incTarget[i] "\" of " to "/ above it (" order ")"; bad++
        } else if (from == "core" && to != "core" && (incTarget[i] in widgetHeader)) {
          # (a widget header inside core/ is named at its own include)
          print where "core/ includes \"" incTarget[i] "\", a widget header"; bad++
        }
      }
      if (bad) { print bad " include(s) against the layers" > "/dev/stderr"; exit 1 }
    }'
