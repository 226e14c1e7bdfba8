#!/usr/bin/env bash
# Endurance on a hostile segment, inside a fresh network lab: eight simulated
# devices that answer with up to a second of jitter share segment A with
# ostrell-flood, which sends junk to the host as fast as the lab takes it.
# Under the flood, in turn: SEARCHES consecutive searches through the engine,
# GUI_SEARCHES searches through the main window (offscreen), and CLI_RUNS runs
# of `ostrell-cli search`. Prints every figure; exits non-zero when a search
# lost a real device it had room for, descriptors or threads grew, or a CLI
# run failed. Needs root for the lab. Every process it starts is bounded in
# time and ends with the lab.
#
#   scripts/endurance.sh [--bin DIR] [SEARCHES [GUI_SEARCHES [CLI_RUNS]]]   (200 50 100)
#
# Without --bin it builds build/ first, as bench.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bin=
inside=0
while (($# > 0)); do
    case $1 in
    --bin) bin=$2; shift 2 ;;
    --inside) inside=1; shift ;;
    *) break ;;
    esac
done
searches=${1:-200}
gui_searches=${2:-50}
cli_runs=${3:-100}

if ((inside == 0)); then
    if [[ -z $bin ]]; then
        "$root/scripts/build.sh" "$root/build" >/dev/null
        bin=$root/build/bin
    fi
    bin=$(cd "$bin" && pwd)
    OSTRELL_BIN_DIR=$bin exec "$root/scripts/lab.sh" run -- \
        "$0" --inside --bin "$bin" "$searches" "$gui_searches" "$cli_runs"
fi

# ---- inside the lab --------------------------------------------------------
read -r -a device_ns <<<"$OSTRELL_LAB_A_DEVICE_NS"
host=$OSTRELL_LAB_A_ADDR
work=$(mktemp -d /tmp/ostrell-endurance.XXXXXX)
export XDG_CONFIG_HOME=$work/config # the window's settings stay out of the user's
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The real devices: four in each of two namespaces.
real_devices=8
for i in 0 1; do
    ip netns exec "${device_ns[$i]}" "$bin/ostrell-devsim" --count 4 --id-base $((i * 4)) \
        --ip-base "198.18.1.$((100 + i * 10))" --jitter-ms 1000 --quiet \
        --ready-file "$work/ready-$i" >"$work/devsim-$i.log" 2>&1 &
    pids+=($!)
done
for i in 0 1; do
    for _ in $(seq 100); do
        [[ -e $work/ready-$i ]] && break
        sleep 0.05
    done
    [[ -e $work/ready-$i ]] || { echo "endurance: simulator $i did not start" >&2; exit 1; }
done

flood_pid=
# start_flood SECONDS: the flood runs for at most SECONDS, from the third
# namespace of segment A to the host's address there.
start_flood() {
    ip netns exec "${device_ns[2]}" "$bin/ostrell-flood" --to "$host" --seconds "$1" \
        --count $(($1 * 400000)) --forged-per-mille 2 --ready-file "$work/flood-ready" \
        >"$work/flood.log" 2>&1 &
    flood_pid=$!
    pids+=("$flood_pid")
    for _ in $(seq 100); do
        [[ -e $work/flood-ready ]] && break
        sleep 0.05
    done
}
stop_flood() {
    kill -TERM "$flood_pid" 2>/dev/null || true
    wait "$flood_pid" 2>/dev/null || true
    rm -f "$work/flood-ready"
    cat "$work/flood.log"
}

failed=0
if ((searches > 0)); then
    echo "== engine: $searches consecutive searches under the flood"
    start_flood $((searches * 4 + 30))
    "$bin/endurance_engine_bench" "$searches" "$host" "$real_devices" || failed=1
    stop_flood
fi

if ((gui_searches > 0)) && [[ -x $bin/endurance_gui_bench ]]; then
    echo "== window: $gui_searches searches through the main window under the flood (offscreen)"
    start_flood $((gui_searches * 5 + 30))
    QT_QPA_PLATFORM=offscreen "$bin/endurance_gui_bench" "$gui_searches" "$real_devices" ||
        failed=1
    stop_flood
fi

if ((cli_runs > 0)); then
    echo "== command line: $cli_runs runs of 'ostrell-cli search' under the flood"
    start_flood $((cli_runs * 5 + 30))
    exit_ok=0
    listed_all=0
    for ((run = 1; run <= cli_runs; run++)); do
        status=0
        "$bin/ostrell-cli" search --interface "$host" --format csv >"$work/cli.csv" 2>"$work/cli.err" ||
            status=$?
        ((status == 0)) && exit_ok=$((exit_ok + 1))
        # Rows of real devices: every row after the header that the flood did not forge.
        real=$(tail -n +2 "$work/cli.csv" | grep -vc '^forged,' || true)
        ((real >= real_devices)) && listed_all=$((listed_all + 1))
    done
    echo "runs                             $cli_runs"
    echo "exited 0                         $exit_ok"
    echo "listed every real device         $listed_all"
    ((exit_ok == cli_runs && listed_all == cli_runs)) || failed=1
    stop_flood
fi

((failed == 0)) || { echo "endurance: a check failed (see above)" >&2; exit 1; }
echo "endurance: every check passed"
