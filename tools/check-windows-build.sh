#!/usr/bin/env bash
# Compiles the program's Windows sources against the real Windows headers with
# the mingw-w64 cross compiler, objects only (the engine and plugins they call
# are not built for Windows here), and the resource script with windres.
# Skips with a message when the cross compiler is not installed, unless
# QM_REQUIRE_WINDOWS_CHECK=1 (CI), where a missing compiler fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx="${QM_MINGW_CXX:-x86_64-w64-mingw32-g++}"
windres="${QM_MINGW_WINDRES:-x86_64-w64-mingw32-windres}"
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "check-windows-build: $cxx not found (Debian package: g++-mingw-w64-x86-64-win32)" >&2
  [[ "${QM_REQUIRE_WINDOWS_CHECK:-0}" == 1 ]] && exit 1
  echo "check-windows-build: Windows compile check skipped"
  exit 0
fi
out="$(mktemp -d -t quelmar-win.XXXXXX)"
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00
       -I "$here/src" -c)
sources=(
  src/runner/main.cpp
  src/runner/utils.cpp
  src/runner/win32_window.cpp
  src/runner/engine_window.cpp
  src/runner/generated_plugin_registrant.cpp
  src/runner/plugin_on_first_call.cpp
  src/engine/view_controller.cpp
)
for s in "${sources[@]}"; do
  "$cxx" "${flags[@]}" "$here/$s" -o "$out/$(basename "$s" .cpp).o"
done
# windres comes with the cross compiler's binutils.
(cd "$here/src/runner" && "$windres" -I . Runner.rc -O coff -o "$out/Runner.res.o")
echo "check-windows-build: ${#sources[@]} sources and the resource script compile for Windows"
