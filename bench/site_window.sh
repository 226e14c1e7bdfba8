#!/usr/bin/env bash
# The real window on the console's feed from a real broker: Mosquitto with
# the shipped configuration on loopback inside the lab, a publisher of
# AGENTS x DEVICES retained device states (default 100 x 1,000), then the
# window offscreen (bench/site_window_bench.cpp), RUNS times, each a process
# of its own so that each peak of memory is its own. Everything is bounded
# in count and time.
#
#   bench/site_window.sh [BIN_DIR] [RUNS] [AGENTS] [DEVICES]   (inside the lab: scripts/lab.sh run -- bench/site_window.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${1:-${OSTRELL_BIN_DIR:-$root/build/bin}}
runs=${2:-3}
agents=${3:-100}
devices=${4:-1000}
for program in site_window_bench site_publisher_bench; do
    [[ -x $bin_dir/$program ]] || {
        echo "site_window.sh: no $bin_dir/$program (build the target $program)" >&2
        exit 1
    }
done
source "$root/bench/lab_broker.sh"
open_lab_bench "$0"
make_fleet_certs "$work/certs" "$agents"
start_lab_broker "$work/certs" "$work"

for ((run = 1; run <= runs; run++)); do
    echo "-- run $run of $runs"
    QT_QPA_PLATFORM=offscreen timeout 900 "$bin_dir/site_window_bench" "$work/certs" \
        mqtts://127.0.0.1:8883 "$bin_dir/site_publisher_bench" "$agents" "$devices"
done
