#!/usr/bin/env bash
# The Windows installer from a Windows build tree that has the window
# (scripts/build-windows.sh with the static Qt): CPack's NSIS generator with
# Debian's makensis. Prints the installer's path last.
#   scripts/package-windows.sh [DIR]      (DIR: build-windows)
set -euo pipefail
dir=$(cd "${1:-build-windows}" && pwd)
[[ -f $dir/CPackConfig.cmake ]] || {
    echo "package-windows: $dir has no installer configuration (built without the window?)" >&2
    exit 1
}
cmake --build "$dir" --target ostrell ostrell-cli
(cd "$dir" && cpack -G NSIS -B "$dir/package" >&2)
ls "$dir"/package/ostrell-*-win64.exe
