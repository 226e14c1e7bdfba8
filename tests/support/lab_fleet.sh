# Sourced by the shell lab tests that run a Windows program against simulated
# devices (inside scripts/test-windows.sh's lab):
#   start_lab_fleet TEST DEVSIM FLEET_JSON
#       skips the test (exit 77) outside the lab or without the Linux
#       ostrell-devsim; else makes $work (removed at exit), starts DEVSIM with
#       that fleet in segment A's first device namespace, waits until it is
#       ready and ends it at exit.
lab_fleet_pid=

lab_fleet_cleanup() {
    [[ -n $lab_fleet_pid ]] && kill "$lab_fleet_pid" 2>/dev/null && wait "$lab_fleet_pid" 2>/dev/null
    rm -rf "$work"
}

start_lab_fleet() {
    local test=$1 devsim=$2 fleet=$3
    if [[ -z ${OSTRELL_LAB_A_DEVICE_NS:-} || ! -x $devsim ]]; then
        echo "$test: needs the lab and the Linux ostrell-devsim: skipped"
        exit 77
    fi
    work=$(mktemp -d)
    trap lab_fleet_cleanup EXIT
    printf '%s\n' "$fleet" >"$work/fleet.json"
    ip netns exec "${OSTRELL_LAB_A_DEVICE_NS%% *}" "$devsim" --config "$work/fleet.json" --quiet \
        --ready-file "$work/ready" &
    lab_fleet_pid=$!
    for _ in $(seq 50); do
        [[ -e $work/ready ]] && return 0
        sleep 0.1
    done
    echo "$test: the simulator did not get ready" >&2
    exit 1
}
