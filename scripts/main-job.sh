#!/usr/bin/env bash
# The main job: install what is missing, build, and open Ostrell against a
# simulated fleet inside a private network lab (scripts/lab.sh), never on
# this machine's real network. Needs root for the lab.
#
# With a usable local $DISPLAY the window opens there and the lab lives until
# you close it. Otherwise the program runs on a virtual X server (Xvfb),
# Search is pressed once and a screenshot is saved; its path is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"
# The programs only (the window, the simulator, the CLI): the tests and
# benchmarks are scripts/test-all.sh's to build, in a tree of their own.
"$root/scripts/build.sh" "$root/build" -DOSTRELL_BUILD_TESTS=OFF

export OSTRELL_BIN_DIR="$root/build/bin"

# The lab runs in network namespaces of its own, where X's abstract socket is
# out of reach: only a local display with its socket file in /tmp/.X11-unix can
# be used from there.
display_usable() {
    [[ ${DISPLAY:-} =~ ^:([0-9]+)(\.[0-9]+)?$ ]] || return 1
    [[ -S /tmp/.X11-unix/X${BASH_REMATCH[1]} ]] || return 1
    xwininfo -root >/dev/null 2>&1
}

if display_usable; then
    echo "main-job: opening Ostrell on $DISPLAY inside the lab; close the window to end"
    exec "$root/scripts/lab.sh" run --fleet -- "$OSTRELL_BIN_DIR/ostrell"
fi

echo "main-job: no usable display; running Ostrell on Xvfb inside the lab"
exec "$root/scripts/lab.sh" run --fleet -- \
    "$root/scripts/screenshots.sh" --search "$root/build/screenshots"
