#!/usr/bin/env bash
# The doctor's total time on a host with five interfaces: the lab's two
# segments and three more veth links (their other ends in segment B's device
# namespace, so the lab's teardown removes them). All of its checks and one
# search window of the default 3000 ms; the goal is at most 4 s.
#
#   bench/doctor.sh [BIN_DIR] [RUNS]     (inside the lab: scripts/lab.sh run --fleet -- bench/doctor.sh)
set -euo pipefail
bin_dir=${1:-${OSTRELL_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}}
runs=${2:-5}
cli=$bin_dir/ostrell-cli
[[ -x $cli ]] || {
    echo "doctor.sh: no $cli (build the target ostrell-cli)" >&2
    exit 1
}
[[ -n ${OSTRELL_LAB_B_DEVICE_NS:-} ]] || {
    echo "doctor.sh: run inside the lab (scripts/lab.sh run --fleet -- $0)" >&2
    exit 1
}
for i in 3 4 5; do
    ip link add "bench-$i" type veth peer name "bench-$i" netns "$OSTRELL_LAB_B_DEVICE_NS"
    ip -n "$OSTRELL_LAB_B_DEVICE_NS" link set "bench-$i" up
    ip addr add "198.18.$((40 + i)).1/24" dev "bench-$i"
    ip link set "bench-$i" up
done
interfaces=$(ip -o link show | grep -vc ': lo:')

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    status=0
    "$cli" doctor --format json >/dev/null || status=$?
    times+=($((($(date +%s%N) - start) / 1000000)))
    ((status == 0)) || echo "doctor.sh: doctor exited $status" >&2
done
echo "doctor's total time with $interfaces interfaces over $runs runs (search window 3000 ms, goal <= 4000 ms):"
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "  min %d ms, median %d ms, max %d ms%s\n", v[1], v[int(NR / 2) + 1], v[NR],
        v[NR] <= 4000 ? "" : "  (over the goal)" }'
