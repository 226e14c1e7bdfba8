#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, all inside one network lab:
#   scripts/test-windows.sh [DIR] [extra ctest args...]     (DIR: build-windows)
# Wine's server creates the sockets of every Windows program it serves, so a
# program is only inside the lab when its server is. So any server of this
# prefix is stopped first, one server is started inside the lab (and checked
# to be there), every test connects to it, and the lab's teardown ends it.
# The Wine prefix lives in the build tree (DIR/wine-prefix). The lab tests
# need the Linux build's ostrell-devsim, named at configure time
# (-DOSTRELL_DEVSIM_PROGRAM=...). Needs root (the lab).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ ${1:-} == --inside-lab ]]; then
    dir=$2
    shift 2
    # One server for every test, started here and checked to be in the lab.
    # shellcheck source=wine-lab.sh
    source "$root/scripts/wine-lab.sh"
    trap wine_lab_stop EXIT
    wine_lab_start "$dir/wine-prefix"
    # Wine's own services start with the first program and stay up with the
    # server: start them here, away from the output pipes CTest waits on.
    "$wine" wineboot </dev/null >/dev/null 2>&1
    status=0
    ctest --test-dir "$dir" --output-on-failure -j 2 -LE lab "$@" || status=1
    # One at a time: they share the lab host's port 16258.
    ctest --test-dir "$dir" --output-on-failure -L lab "$@" || status=1
    exit "$status"
fi

dir=$(cd "${1:-build-windows}" && pwd)
shift || true
export WINEPREFIX="$dir/wine-prefix"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "test-windows: creating the Wine prefix in $WINEPREFIX"
    # Without a network: setting up a prefix has nothing to send.
    unshare --net -- "$wine" wineboot --init >/dev/null 2>&1
    "$server" -w
fi
# A server of this prefix that runs outside the lab would take the tests'
# sockets out of it: stop it before the lab starts.
"$server" -k 2>/dev/null || true
"$server" -w
exec "$root/scripts/lab.sh" run -- "$root/scripts/test-windows.sh" --inside-lab "$dir" "$@"
