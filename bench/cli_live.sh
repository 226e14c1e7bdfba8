#!/usr/bin/env bash
# ostrell-cli's live search against its end-of-window path, in one run:
#  1. process start to exit of 'search --mac X' with X answering 40 ms after
#     the request (goal <= 150 ms), beside the plain 'search' that waits for
#     the whole 3000 ms window;
#  2. 'watch' for 20 searches while simulators are started, stopped and a
#     device is changed between searches: each joined/left/changed event
#     expected against the events seen (every one once, none spurious).
# Everything runs against simulators in the lab's device namespaces and ends
# by itself (bounded runs, bounded watch).
#
#   bench/cli_live.sh [BIN_DIR] [RUNS]     (inside the lab: scripts/lab.sh run -- bench/cli_live.sh)
set -euo pipefail
bin_dir=${1:-${OSTRELL_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}}
runs=${2:-10}
cli=$bin_dir/ostrell-cli
sim=$bin_dir/ostrell-devsim
for program in "$cli" "$sim"; do
    [[ -x $program ]] || {
        echo "cli_live.sh: no $program (build the targets ostrell-cli and ostrell-devsim)" >&2
        exit 1
    }
done
[[ -n ${OSTRELL_LAB_A_DEVICE_NS:-} ]] || {
    echo "cli_live.sh: run inside the lab (scripts/lab.sh run -- $0)" >&2
    exit 1
}
read -r -a device_ns <<<"$OSTRELL_LAB_A_DEVICE_NS"
addr=$OSTRELL_LAB_A_ADDR
work=$(mktemp -d)
declare -A sims=()
stop_sim() {
    [[ -n ${sims[$1]:-} ]] || return 0
    kill "${sims[$1]}" 2>/dev/null || true
    wait "${sims[$1]}" 2>/dev/null || true
    unset "sims[$1]"
}
cleanup() {
    for name in "${!sims[@]}"; do stop_sim "$name"; done
    rm -rf "$work"
}
trap cleanup EXIT
export OSTRELL_DEVSIM_PASSWORD=bench-pw OSTRELL_PASSWORD=bench-pw

# start_sim NAME NAMESPACE ARGS...: a simulator, waited for until it listens.
start_sim() {
    local name=$1 ns=$2
    shift 2
    rm -f "$work/$name.ready"
    ip netns exec "$ns" "$sim" --quiet --ready-file "$work/$name.ready" "$@" &
    sims[$name]=$!
    for _ in $(seq 100); do
        [[ -e $work/$name.ready ]] && return 0
        sleep 0.05
    done
    echo "cli_live.sh: simulator $name did not start" >&2
    exit 1
}

ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
summary() {
    sort -n | awk -v goal="$1" '{ v[NR] = $1 } END {
        printf "min %d ms, median %d ms, max %d ms", v[1], v[int(NR / 2) + 1], v[NR]
        if (goal > 0) printf "%s", v[int(NR / 2) + 1] <= goal ? "" : "  (median over the goal)"
        printf "\n" }'
}

# 1. One device answering 40 ms after each request.
start_sim late "${device_ns[0]}" --count 1 --id-base 70 --delay-ms 40
mac=$("$cli" search --interface "$addr" --wait 1000 --format jsonl | sed -n 's/.*"mac": "\([^"]*\)".*/\1/p')
[[ -n $mac ]] || {
    echo "cli_live.sh: the simulated device did not answer" >&2
    exit 1
}
early=() window=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$cli" search --interface "$addr" --mac "$mac" >/dev/null
    early+=("$(ms_since "$start")")
    start=$(date +%s%N)
    "$cli" search --interface "$addr" >/dev/null
    window+=("$(ms_since "$start")")
done
stop_sim late
echo "search for one device answering after 40 ms, process start to exit, $runs runs each:"
echo "  search --mac X (ends when X answered, goal <= 150 ms): $(printf '%s\n' "${early[@]}" | summary 150)"
echo "  search (end of the 3000 ms window, as before):         $(printf '%s\n' "${window[@]}" | summary 0)"

# 2. watch: 20 searches, 1 s apart, with changes between them.
# Addresses apart, so that no ip_conflict mark comes and goes with the simulators.
start_sim base "${device_ns[0]}" --count 3 --id-base 100 --ip-base 198.18.1.100
base_macs=$("$cli" search --interface "$addr" --wait 500 --format jsonl | sed -n 's/.*"mac": "\([^"]*\)".*/\1/p' | sort)
first_mac=$(head -1 <<<"$base_macs")
second_mac=$(sed -n 2p <<<"$base_macs")
"$cli" watch --interface "$addr" --wait 400 --every 1 --count 20 --format jsonl >"$work/events" &
watch_pid=$!
expected=()
for mac in $base_macs; do expected+=("joined $mac"); done
sleep 2.5
start_sim extra1 "${device_ns[1]}" --count 1 --id-base 200 --ip-base 198.18.1.150
expected+=("joined $("$cli" search --interface "$addr" --wait 300 --format jsonl 2>/dev/null |
    sed -n 's/.*"mac": "\(02:4F:53:00:00:C8\)".*/\1/p' | head -1)")
sleep 2
"$cli" set --interface "$addr" --wait 300 --mac "$first_mac" --ip 198.18.1.201 >/dev/null
expected+=("changed $first_mac")
sleep 2
stop_sim extra1
expected+=("left 02:4F:53:00:00:C8")
sleep 3
start_sim extra2 "${device_ns[2]}" --count 2 --id-base 300 --ip-base 198.18.1.170
expected+=("joined 02:4F:53:00:01:2C" "joined 02:4F:53:00:01:2D")
sleep 2.5
"$cli" set --interface "$addr" --wait 300 --mac "$second_mac" --ip 198.18.1.202 >/dev/null
expected+=("changed $second_mac")
sleep 2
stop_sim extra2
expected+=("left 02:4F:53:00:01:2C" "left 02:4F:53:00:01:2D")
wait "$watch_pid"
seen=$(sed -n 's/.*"event": "\([a-z]*\)", "mac": "\([^"]*\)".*/\1 \2/p' "$work/events" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
count() { grep -c "^$1 " <<<"$2" || true; }
echo "watch, 20 searches 1 s apart; simulators started and stopped, two devices changed between searches:"
for kind in joined left changed; do
    printf '  %-8s expected %2d, seen %2d\n' "$kind" "$(count "$kind" "$wanted")" "$(count "$kind" "$seen")"
done
missing=$(comm -23 <(echo "$wanted") <(echo "$seen"))
spurious=$(comm -13 <(echo "$wanted") <(echo "$seen"))
echo "  missing: ${missing:-none}"
echo "  spurious or repeated: ${spurious:-none}"
