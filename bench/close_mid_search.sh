#!/usr/bin/env bash
# Closing the window mid-search: time from the close to the end of the process
# (and to the window's teardown, search thread included), over several runs,
# with the real engine on the lab's segment A, offscreen.
#
#   bench/close_mid_search.sh [BIN_DIR] [RUNS]   (inside the lab: scripts/lab.sh run -- ...)
set -euo pipefail
bin_dir=${1:-${OSTRELL_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}}
runs=${2:-10}
program=$bin_dir/close_mid_search_bench
[[ -x $program ]] || {
    echo "close_mid_search.sh: no $program (build the target close_mid_search_bench)" >&2
    exit 1
}
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

to_exit=()
teardown=()
for _ in $(seq "$runs"); do
    output=$(XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config QT_QPA_PLATFORM=offscreen "$program" 2>/dev/null)
    ended=$(date +%s%N)
    grep -q '^searching-at-close=1$' <<<"$output" || {
        echo "close_mid_search.sh: the search was not running at the close" >&2
        exit 1
    }
    closed=$(sed -n 's/^close-ns=//p' <<<"$output")
    to_exit+=($(((ended - closed) / 1000)))
    teardown+=("$(sed -n 's/^teardown-us=//p' <<<"$output")")
done
summary() {
    sort -n | awk '{ v[NR] = $1 } END {
        printf "min %.1f ms, median %.1f ms, max %.1f ms\n", v[1] / 1000, v[int(NR / 2) + 1] / 1000, v[NR] / 1000 }'
}
echo "closing the window 0.5 s into a search, over $runs runs (offscreen):"
printf '  close to end of process: %s' "$(printf '%s\n' "${to_exit[@]}" | summary)"
echo
printf '  close to window gone (search thread ended): %s' "$(printf '%s\n' "${teardown[@]}" | summary)"
echo
