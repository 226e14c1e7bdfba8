#!/usr/bin/env bash
# Cross-builds the Windows programs with Debian's mingw-w64 into one build
# tree: scripts/build-windows.sh [DIR] [extra cmake args...] (DIR defaults to
# build-windows). DIR/bin gets the core library, ostrell-cli.exe and the test
# programs, statically linked (no DLLs beside them). The window needs Qt for
# Windows, which this machine does not have; see docs/WINDOWS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-windows}
shift || true
# Unity builds at -O1 without debug info: the quickest full build here, with
# assertions and the flow-based warnings kept.
cmake -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_UNITY_BUILD=ON \
    -DOSTRELL_BUILD_GUI=OFF -DOSTRELL_WERROR=ON "$@" >/dev/null
cmake --build "$dir"
