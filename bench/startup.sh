#!/usr/bin/env bash
# Start-up figures of the desktop program on the offscreen platform: time from
# process start to the main window's first paint, and resident memory then.
#
#   bench/startup.sh [BIN_DIR] [RUNS]     (inside the lab: scripts/lab.sh run -- bench/startup.sh)
set -euo pipefail
bin_dir=${1:-${OSTRELL_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}}
runs=${2:-10}
program=$bin_dir/startup_bench
[[ -x $program ]] || {
    echo "startup.sh: no $program (build the target startup_bench)" >&2
    exit 1
}
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

times=()
rss=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    output=$(XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config QT_QPA_PLATFORM=offscreen "$program" 2>/dev/null)
    paint=$(sed -n 's/^first-paint-ns=//p' <<<"$output")
    times+=($(((paint - start) / 1000)))
    rss+=("$(sed -n 's/^rss-kib=//p' <<<"$output")")
done
echo "start-up to first paint over $runs runs (offscreen):"
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "  min %.1f ms, median %.1f ms, max %.1f ms\n", v[1] / 1000, v[int(NR / 2) + 1] / 1000, v[NR] / 1000 }'
printf '%s\n' "${rss[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "resident memory at first paint: median %d KiB (%.1f MiB)\n", v[int(NR / 2) + 1], v[int(NR / 2) + 1] / 1024 }'
