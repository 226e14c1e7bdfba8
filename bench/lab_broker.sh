# shellcheck shell=bash
# Sourced by the sites benchmarks: Mosquitto with the shipped configuration
# (dist/mosquitto/mosquitto.conf) and the certificates in CERT_DIR, on
# loopback inside the lab, as root, without a log.
#
#   start_lab_broker CERT_DIR WORK_DIR     sets broker_pid; the caller stops it
#   open_lab_bench NAME                    exits unless inside the lab; sets work
#                                          (a fresh directory) and broker_pid,
#                                          both gone at exit
#   make_fleet_certs CERT_DIR AGENTS       the certificates of agents bench000...
#                                          (as site_fleet names them) and of the
#                                          console "bench"
open_lab_bench() {
    [[ -n ${OSTRELL_LAB_A_ADDR:-} ]] || {
        echo "$1: run inside the lab (scripts/lab.sh run -- $1)" >&2
        exit 1
    }
    work=$(mktemp -d)
    broker_pid=
    trap 'close_lab_bench' EXIT
}

close_lab_bench() {
    [[ -n $broker_pid ]] && kill "$broker_pid" 2>/dev/null && wait "$broker_pid" 2>/dev/null
    rm -rf "$work"
}

make_fleet_certs() {
    local certs=$1 agents=$2 sites=() i
    for ((i = 0; i < agents; i++)); do sites+=("$(printf 'bench%03d' "$i")"); done
    "$(dirname "${BASH_SOURCE[0]}")/../scripts/site-certs.sh" "$certs" --site "${sites[@]}" \
        --console bench >/dev/null
}

start_lab_broker() {
    local certs=$1 work=$2
    {
        echo "user root"
        sed -e "s|/etc/mosquitto/ostrell|$certs|g" -e "s|^listener 8883$|listener 8883 127.0.0.1|" \
            "$(dirname "${BASH_SOURCE[0]}")/../dist/mosquitto/mosquitto.conf"
        echo "log_dest none"
    } >"$work/mosquitto.conf"
    /usr/sbin/mosquitto -c "$work/mosquitto.conf" 2>/dev/null &
    # shellcheck disable=SC2034 # the caller's
    broker_pid=$!
    local _
    for _ in $(seq 50); do
        timeout 1 bash -c '</dev/tcp/127.0.0.1/8883' 2>/dev/null && return 0
        sleep 0.1
    done
    echo "the broker did not start" >&2
    return 1
}
