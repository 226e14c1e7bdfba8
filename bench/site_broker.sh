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
source "$root/bench/lab_broker.sh"
open_lab_bench "$0"
start=$(date +%s%N)
make_fleet_certs "$work/certs" "$agents"
echo "certificates for $agents agents and a console made in $((($(date +%s%N) - start) / 1000000)) ms"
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
