# shellcheck shell=bash
# Sourced by the sites benchmarks: Mosquitto with the shipped configuration
# (dist/mosquitto/mosquitto.conf) and the certificates in CERT_DIR, on
# loopback inside the lab, as root, without a log.
#
#   start_lab_broker CERT_DIR WORK_DIR     sets broker_pid; the caller stops it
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
