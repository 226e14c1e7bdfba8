#!/usr/bin/env bash
# The agent at rest: CPU time and memory of ostrell-agent watching 500
# simulated devices (a search every 10 s, the default) for SECONDS after its
# first full search, against a broker with the shipped configuration on
# loopback. Defaults to 60 s; --full runs the 10 minutes of the figure.
#
#   bench/agent_at_rest.sh [BIN_DIR] [--seconds N | --full]     (inside the lab: scripts/lab.sh run -- bench/agent_at_rest.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${OSTRELL_BIN_DIR:-$root/build/bin}
if [[ $# -gt 0 && $1 != --* ]]; then
    bin_dir=$1
    shift
fi
seconds=60
case ${1:-} in
--full) seconds=600 ;;
--seconds) seconds=${2:?--seconds needs a number} ;;
"") ;;
*)
    echo "usage: $0 [BIN_DIR] [--seconds N | --full]" >&2
    exit 2
    ;;
esac
devices=500
for program in ostrell-agent ostrell-devsim; do
    [[ -x $bin_dir/$program ]] || {
        echo "agent_at_rest.sh: no $bin_dir/$program" >&2
        exit 1
    }
done
[[ -n ${OSTRELL_LAB_A_DEVICE_NS:-} ]] || {
    echo "agent_at_rest.sh: run inside the lab (scripts/lab.sh run -- $0)" >&2
    exit 1
}
read -r -a device_ns <<<"$OSTRELL_LAB_A_DEVICE_NS"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/site-certs.sh" "$work/certs" --site rest --console bench >/dev/null
source "$root/bench/lab_broker.sh"
start_lab_broker "$work/certs" "$work"
pids+=("$broker_pid")
ip netns exec "${device_ns[0]}" "$bin_dir/ostrell-devsim" --quiet --count "$devices" \
    --ready-file "$work/sim.ready" &
pids+=($!)
for _ in $(seq 100); do
    [[ -e $work/sim.ready ]] && break
    sleep 0.05
done
[[ -e $work/sim.ready ]] || {
    echo "agent_at_rest.sh: the simulator did not start" >&2
    exit 1
}
"$bin_dir/ostrell-agent" --broker mqtts://127.0.0.1:8883 --site rest \
    --interface "$OSTRELL_LAB_A_ADDR" --ca "$work/certs/ca.crt" \
    --cert "$work/certs/agent-rest.crt" --key "$work/certs/agent-rest.key" 2>"$work/agent.log" &
agent=$!
pids+=("$agent")

# Warm: every device's retained state is on the broker.
timeout 60 mosquitto_sub -V mqttv5 -h 127.0.0.1 -p 8883 --cafile "$work/certs/ca.crt" \
    --cert "$work/certs/console-bench.crt" --key "$work/certs/console-bench.key" \
    -t 'ostrell/v1/rest/device/+' -C "$devices" >/dev/null || {
    echo "agent_at_rest.sh: the agent did not publish $devices devices:" >&2
    cat "$work/agent.log" >&2
    exit 1
}

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$agent/stat"; }
status() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$agent/status"; }
start_ticks=$(cpu_ticks)
start_rss=$(status VmRSS)
min_rss=$start_rss max_rss=$start_rss
start=$(date +%s%N)
end=$((start + seconds * 1000000000))
while (($(date +%s%N) < end)); do
    sleep 1
    rss=$(status VmRSS)
    ((rss < min_rss)) && min_rss=$rss
    ((rss > max_rss)) && max_rss=$rss
done
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
used=$(($(cpu_ticks) - start_ticks))
awk -v used="$used" -v ticks="$ticks" -v ms="$elapsed_ms" -v n="$devices" \
    'BEGIN { printf "agent watching %d devices for %.0f s: %.2f s of CPU (%.2f %% of one core)\n",
             n, ms / 1000, used / ticks, 100 * used / ticks / (ms / 1000) }'
awk -v start="$start_rss" -v min="$min_rss" -v max="$max_rss" -v peak="$(status VmHWM)" \
    -v threads="$(status Threads)" \
    'BEGIN { printf "resident memory: %.1f MiB at the start, %.1f-%.1f MiB over the run, peak %.1f MiB; %d threads\n",
             start / 1024, min / 1024, max / 1024, peak / 1024, threads }'
if grep -q . "$work/agent.log"; then
    echo "the agent said:"
    sed 's/^/  /' "$work/agent.log"
fi
