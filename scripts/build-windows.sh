#!/usr/bin/env bash
# Cross-builds the Windows programs with Debian's mingw-w64 into one build
# tree: scripts/build-windows.sh [DIR] [extra cmake args...] (DIR defaults to
# build-windows). DIR/bin gets the core library, ostrell-cli.exe and the test
# programs, statically linked (no DLLs beside them), and, when the static Qt
# for Windows is in its cache (scripts/build-qt-windows.sh builds it), the
# window ostrell.exe and its tests too. Without that Qt the window is left out;
# OSTRELL_WINDOWS_GUI=OFF leaves it out in any case. See docs/WINDOWS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-windows}
shift || true

toolchain=$root/cmake/toolchain-mingw64.cmake
gui=(-DOSTRELL_BUILD_GUI=OFF)
qt=$("$root/scripts/build-qt-windows.sh" --prefix)
if [[ ${OSTRELL_WINDOWS_GUI:-ON} != OFF && -f $qt/ostrell-qt-complete ]]; then
    # Qt's own toolchain file for its cross builds: it puts Qt where the
    # project's toolchain lets find_package look, names Debian's host tools
    # (moc, rcc, uic) and then loads the project's toolchain file.
    toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
    gui=(-DOSTRELL_BUILD_GUI=ON -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake")
    echo "build-windows: with the window, Qt from $qt"
else
    echo "build-windows: without the window (no static Qt in $qt)"
fi

# A tree configured with the other toolchain file starts afresh: CMake keeps
# the first one a tree was configured with.
fresh=()
if [[ -f $dir/CMakeCache.txt ]] &&
    ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$dir/CMakeCache.txt"; then
    fresh=(--fresh)
fi

# Unity builds at -O1 without debug info: the quickest full build here, with
# assertions and the flow-based warnings kept.
cmake "${fresh[@]}" -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_UNITY_BUILD=ON \
    "${gui[@]}" -DOSTRELL_WERROR=ON "$@" >/dev/null
cmake --build "$dir"
