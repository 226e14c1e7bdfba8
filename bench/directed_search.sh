#!/usr/bin/env bash
# A directed search of a /22 across the lab's router: 1,022 unicast requests
# at 2,000 a second, then the default 3000 ms window; three devices answer by
# unicast from behind the router, two by broadcast (never heard). The goal is
# at most 5 s from start to exit.
#
#   bench/directed_search.sh [BIN_DIR] [RUNS]     (inside the lab: scripts/lab.sh run -- bench/directed_search.sh)
set -euo pipefail
bin_dir=${1:-${OSTRELL_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}}
runs=${2:-5}
cli=$bin_dir/ostrell-cli
devsim=$bin_dir/ostrell-devsim
[[ -x $cli && -x $devsim ]] || {
    echo "directed_search.sh: no $cli or $devsim (build ostrell-cli and ostrell-devsim)" >&2
    exit 1
}
[[ -n ${OSTRELL_LAB_REMOTE_DEVICE_NS:-} ]] || {
    echo "directed_search.sh: run inside the lab (scripts/lab.sh run -- $0)" >&2
    exit 1
}
read -r -a remote <<<"$OSTRELL_LAB_REMOTE_DEVICE_NS"
ip netns exec "${remote[0]}" "$devsim" --count 3 --id-base 50 --ip-base 198.18.4.10 \
    --reply unicast --quiet &
unicast=$!
ip netns exec "${remote[1]}" "$devsim" --count 2 --id-base 60 --ip-base 198.18.5.20 \
    --reply broadcast --quiet &
broadcast=$!
trap 'kill "$unicast" "$broadcast" 2>/dev/null || true' EXIT
sleep 0.5

times=()
found=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    count=$("$cli" search --target "$OSTRELL_LAB_REMOTE_NET" --format csv | tail -n +2 | wc -l)
    times+=($((($(date +%s%N) - start) / 1000000)))
    found+=("$count")
done
echo "directed search of $OSTRELL_LAB_REMOTE_NET (1022 addresses) over $runs runs (window 3000 ms, goal <= 5000 ms):"
echo "  devices found per run: ${found[*]} (3 answer by unicast, 2 by broadcast)"
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "  min %d ms, median %d ms, max %d ms%s\n", v[1], v[int(NR / 2) + 1], v[NR],
        v[NR] <= 5000 ? "" : "  (over the goal)" }'
