#!/usr/bin/env bash
# Many sites through one broker: AGENTS simulated agents × DEVICES retained
# device states (default 100 × 1,000 = 100,000) published through Mosquitto
# with the shipped configuration (TLS, client certificates, the ACL), then a
# console's resync from the retained state; the broker's memory empty, after
# the publishing and after the resync. The broker listens on loopback inside
# the lab and everything is bounded in count and time.
#
#   bench/site_broker.sh [BIN_DIR] [AGENTS] [DEVICES]     (inside the lab: scripts/lab.sh run -- bench/site_broker.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${1:-${OSTRELL_BIN_DIR:-$root/build/bin}}
agents=${2:-100}
devices=${3:-1000}
bench=$bin_dir/site_publisher_bench
[[ -x $bench ]] || {
    echo "site_broker.sh: no $bench (build the target site_publisher_bench)" >&2
    exit 1
}
[[ -n ${OSTRELL_LAB_A_ADDR:-} ]] || {
    echo "site_broker.sh: run inside the lab (scripts/lab.sh run -- $0)" >&2
    exit 1
}
work=$(mktemp -d)
broker_pid=
cleanup() {
    [[ -n $broker_pid ]] && kill "$broker_pid" 2>/dev/null && wait "$broker_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

sites=()
for ((i = 0; i < agents; i++)); do sites+=("$(printf 'bench%03d' "$i")"); done
start=$(date +%s%N)
"$root/scripts/site-certs.sh" "$work/certs" --site "${sites[@]}" --console bench >/dev/null
echo "certificates for $agents agents and a console made in $((($(date +%s%N) - start) / 1000000)) ms"

source "$root/bench/lab_broker.sh"
start_lab_broker "$work/certs" "$work"

memory() {
    awk '/^VmRSS:/ { rss = $2 } /^VmHWM:/ { hwm = $2 }
         END { printf "%.1f MiB resident (peak %.1f MiB)", rss / 1024, hwm / 1024 }' \
        "/proc/$broker_pid/status"
}
echo "broker empty: $(memory)"
timeout 600 "$bench" "$work/certs" mqtts://127.0.0.1:8883 "$agents" "$devices" |
    while IFS= read -r line; do
        case $line in
        PUBLISHED) echo "broker holding $((agents * devices)) retained states, $agents agents connected: $(memory)" ;;
        RESYNCED) echo "broker after a console's resync: $(memory)" ;;
        *) echo "$line" ;;
        esac
    done
