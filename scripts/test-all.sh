#!/usr/bin/env bash
# The whole test run: install what is missing, build, run every test; then the
# whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer and the
# engine's tests under ThreadSanitizer, a short pass of every fuzz target, and
# the Debian packages. Any failure, sanitizer report or fuzzing finding fails it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"

jobs=$(nproc)
# xkbcommon-x11 (under Qt's X11 platform) passes strndup names without a NUL,
# which is valid but trips strict_string_checks in every test on a real X server.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$root/scripts/xcb-asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# Qt's own libraries are not instrumented; their one-time allocations are not ours.
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp

# Tests need assertions and line-level speed, not debug info: -O1 keeps the
# flow-based warnings on and the three builds well inside the CI budget.
test_flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1)

run_ctest() {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

echo "== build and test (plain)"
"$root/scripts/build.sh" build-test "${test_flags[@]}"
run_ctest build-test

# ---- Windows -------------------------------------------------------------
# The core, ostrell-cli and their tests cross-built with mingw-w64; the tests
# run under Wine inside one lab against the plain build's Linux simulator.
# The window ostrell.exe, its tests and the two installers (NSIS and MSI)
# join them when the static Qt for Windows is in its cache outside the clone.
# On a fresh machine it comes from the ready archive beside the clone
# (../shared/qt-windows, or the folder OSTRELL_QT_ARCHIVES names) when that
# holds the archive of the script's key; with OSTRELL_BUILD_QT=1 it is built
# when there is none, from Debian's qt6-base source, about 40 minutes of two
# cores (scripts/build-qt-windows.sh). Without it build-windows.sh says that
# the window is left out.
if [[ ${OSTRELL_BUILD_QT:-0} == 1 ]]; then
    echo "== Windows: the static Qt (from its cache or archive, built when missing)"
    nice -n 19 "$root/scripts/build-qt-windows.sh" >/dev/null
else
    echo "== Windows: the static Qt (from its cache or archive, when there)"
    "$root/scripts/build-qt-windows.sh" --restore >/dev/null || true
fi
echo "== Windows: cross build (mingw-w64) and tests under Wine"
"$root/scripts/build-windows.sh" build-windows -DOSTRELL_DEVSIM_PROGRAM="$root/build-test/bin/ostrell-devsim"
"$root/scripts/test-windows.sh" build-windows
# ---- end of Windows -------------------------------------------------------

echo "== build and test (address + undefined behaviour sanitizers)"
"$root/scripts/build.sh" build-asan "${test_flags[@]}" -DOSTRELL_SANITIZE=address,undefined
run_ctest build-asan

echo "== build and test the discovery engine (thread sanitizer)"
# Only what the engine's tests run: their executables and the simulator.
OSTRELL_BUILD_TARGETS="tests_engine ostrell-devsim" \
    "$root/scripts/build.sh" build-tsan "${test_flags[@]}" -DOSTRELL_SANITIZE=thread -DOSTRELL_BUILD_GUI=OFF
run_ctest build-tsan -L engine

# ---- fuzzing: a short pass of every fuzz target ---------------------------
# About 20 seconds per target on a clang build of its own (build-fuzz), one
# target at a time; any finding fails the run and keeps its input in
# build-fuzz/findings. Long passes: scripts/fuzz.sh SECONDS.
echo "== fuzz targets (short pass)"
"$root/scripts/fuzz.sh" 20
# ---- end of fuzzing ---------------------------------------------------------

# ---- packaging -------------------------------------------------------------
# The Debian packages, installed on this machine with apt, checked as a user
# would meet them (version, man pages, menu entry, AppStream data, icon, shell
# completion), then removed without a trace. Its own release build of the
# programs only (no tests).
echo "== Debian packages: build, lintian, install, check, remove"
"$root/scripts/check-package.sh" build-package
# ---- end of packaging -------------------------------------------------------

echo "test-all: every run passed"
