#!/usr/bin/env bash
# Start-up figures of the Windows window under Wine: time from starting
# startup_bench.exe (the real start-up, instrumented as bench/startup_bench.cpp
# says) to the main window's first paint, on Xvfb with Qt's Windows platform,
# Wine's own start included. Beside bench/startup.sh's Linux figure.
#
#   bench/startup_windows.sh [WINDOWS_BIN_DIR] [RUNS]
#       (inside the lab: scripts/lab.sh run -- bench/startup_windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${1:-$root/build-windows/bin}
runs=${2:-10}
program=$bin_dir/startup_bench.exe
[[ -x $program ]] || {
    echo "startup_windows.sh: no $program (scripts/build-windows.sh with the static Qt)" >&2
    exit 1
}
# shellcheck source=../scripts/wine-lab.sh
source "$root/scripts/wine-lab.sh"
wine_lab_start "$(cd "$bin_dir/.." && pwd)/wine-prefix"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    "$WINE" reg delete 'HKCU\Software\Brenmoor\startup_bench' /f >/dev/null 2>&1 || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    wine_lab_stop
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
start_xvfb "$work" || {
    echo "startup_windows.sh: Xvfb did not start" >&2
    exit 1
}
# A first run outside the count: Wine's own first start loads its libraries.
"$WINE" "$program" >/dev/null 2>&1 || true

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    output=$("$WINE" "$program" 2>/dev/null | tr -d '\r')
    paint=$(sed -n 's/^first-paint-ns=//p' <<<"$output")
    times+=($(((paint - start) / 1000)))
done
echo "start-up to first paint over $runs runs (Wine, Windows platform on Xvfb):"
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "  min %.1f ms, median %.1f ms, max %.1f ms\n", v[1] / 1000, v[int(NR / 2) + 1] / 1000, v[NR] / 1000 }'
