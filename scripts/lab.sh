#!/usr/bin/env bash
# A throw-away network lab made of network namespaces, so that every program
# that sends (tests, the GUI, the command-line tool, the simulator) talks only
# to simulated devices and never to this machine's real interfaces.
#
#   scripts/lab.sh run [--fleet] [--] CMD [ARGS...]
#       Builds a fresh lab, runs CMD inside its host namespace, tears the lab
#       down when CMD ends (also on failure or a signal) and exits with CMD's
#       status. --fleet first starts ostrell-devsim with a few generated
#       devices in every device namespace. `scripts/lab.sh run -- bash` gives
#       an interactive shell inside the lab.
#   scripts/lab.sh cleanup-stale
#       Removes namespaces left behind by labs whose script no longer runs
#       (for instance after a SIGKILL); every `run` does this first, too.
#
# Topology (each segment is a bridge in a "switch" namespace of its own, so the
# host namespace holds only lo, lab-a and lab-b):
#
#   host ns: lab-a 198.18.1.1/24 + 198.18.11.1/24 --- switch A --- a0 198.18.1.10
#                                                              +-- a1 198.18.1.11
#                                                              +-- a2 198.18.1.12
#            lab-b 198.18.2.1/24 ------------------ switch B --- b0 198.18.2.10
#                                                              +-- router 198.18.2.254
#                                                                    | 198.18.4.1/22
#                                             switch R (198.18.4.0/22) --- r0 198.18.4.10
#                                                                      +-- r1 198.18.5.20
#
# The host reaches 198.18.4.0/22 through the router (a route on lab-b), which
# forwards unicast and never a broadcast: the remote segment is where a
# directed search (search --target) is tried. Nothing runs there by default.
#
# Environment given to CMD: OSTRELL_LAB_HOST_NS, OSTRELL_LAB_A_ADDR,
# OSTRELL_LAB_A2_ADDR, OSTRELL_LAB_B_ADDR, OSTRELL_LAB_A_DEVICE_NS (three names,
# space-separated), OSTRELL_LAB_B_DEVICE_NS, OSTRELL_LAB_REMOTE_DEVICE_NS (two
# names), OSTRELL_LAB_REMOTE_NET, and OSTRELL_BIN_DIR when unset.
# Needs root (ip netns).
set -euo pipefail
shopt -s inherit_errexit

root=$(cd "$(dirname "$0")/.." && pwd)
readonly root
readonly name_prefix=ostrell-lab
readonly a_addr=198.18.1.1 a2_addr=198.18.11.1 b_addr=198.18.2.1
readonly a_devices=(198.18.1.10 198.18.1.11 198.18.1.12)
readonly b_devices=(198.18.2.10)
readonly router_b_addr=198.18.2.254 router_r_addr=198.18.4.1 remote_net=198.18.4.0/22
readonly remote_devices=(198.18.4.10 198.18.5.20)

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

die() {
    echo "lab.sh: $*" >&2
    exit 1
}

# ---- names ---------------------------------------------------------------

# The run id carries this script's PID so that cleanup-stale can tell a dead
# run from a live one, plus random digits so that a reused PID cannot collide.
run_id="$$-$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')"

ns_name() { echo "$name_prefix-$run_id-$1"; }

# ---- teardown ------------------------------------------------------------

# Ends every process still inside one of the given namespaces, then deletes
# them. Only processes in our own namespaces are touched.
destroy_namespaces() {
    local ns pids=() pid
    for ns in "$@"; do
        while read -r pid; do
            [[ -n "$pid" ]] && pids+=("$pid")
        done < <(ip netns pids "$ns" 2>/dev/null || true)
    done
    if ((${#pids[@]} > 0)); then
        kill -TERM "${pids[@]}" 2>/dev/null || true
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            local alive=0
            for pid in "${pids[@]}"; do
                kill -0 "$pid" 2>/dev/null && alive=1
            done
            ((alive == 0)) && break
            sleep 0.1
        done
        kill -KILL "${pids[@]}" 2>/dev/null || true
    fi
    for ns in "$@"; do
        ip netns delete "$ns" 2>/dev/null || true
    done
}

# Every namespace of this run, found by name so that a half-built lab is
# removed as completely as a whole one.
run_namespaces() {
    local ns _
    while read -r ns _; do
        [[ "$ns" == "$name_prefix-$run_id-"* ]] && echo "$ns"
    done < <(ip netns list)
    return 0
}

teardown() {
    trap - EXIT INT TERM HUP
    local namespaces
    mapfile -t namespaces < <(run_namespaces)
    ((${#namespaces[@]} == 0)) || destroy_namespaces "${namespaces[@]}"
    [[ -z "${fleet_dir:-}" ]] || rm -rf "$fleet_dir"
    fleet_dir=
}

cleanup_stale() {
    local ns pid stale=() seen=()
    while read -r ns _; do
        [[ "$ns" == "$name_prefix"-* ]] || continue
        pid=${ns#"$name_prefix"-}
        pid=${pid%%-*}
        [[ "$pid" =~ ^[0-9]+$ ]] || continue
        if kill -0 "$pid" 2>/dev/null && grep -qa lab.sh "/proc/$pid/cmdline" 2>/dev/null; then
            seen+=("$ns")
            continue
        fi
        stale+=("$ns")
    done < <(ip netns list)
    if ((${#stale[@]} == 0)); then
        echo "lab.sh: no stale lab namespaces (${#seen[@]} belong to running labs)"
        return 0
    fi
    destroy_namespaces "${stale[@]}"
    echo "lab.sh: removed ${#stale[@]} stale namespace(s)"
}

# ---- building ------------------------------------------------------------

new_namespace() {
    local ns
    ns=$(ns_name "$1")
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    # Broadcast replies and the second host address must not be dropped by
    # reverse-path checks, and IPv6 chatter has no place on the segments.
    ip netns exec "$ns" sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.default.rp_filter=0 \
        net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
    echo "$ns"
}

new_switch() {
    local ns=$1
    ip -n "$ns" link add br0 type bridge stp_state 0 forward_delay 0
    ip -n "$ns" link set br0 up
}

# Connects interface $2 of namespace $1 to switch namespace $3 through a veth
# pair whose switch end is called $4. Names are local to their namespace, so
# concurrent labs cannot collide.
plug() {
    local ns=$1 ifname=$2 switch=$3 port=$4
    ip -n "$ns" link add "$ifname" type veth peer name "$port" netns "$switch"
    ip -n "$switch" link set "$port" master br0 up
    ip -n "$ns" link set "$ifname" up
    ip netns exec "$ns" sysctl -qw "net.ipv4.conf.$ifname.rp_filter=0"
}

add_device() {
    local switch=$1 role=$2 address=$3 gateway=$4 prefix=${5:-24} ns
    ns=$(new_namespace "$role")
    plug "$ns" eth0 "$switch" "p-$role"
    ip -n "$ns" addr add "$address/$prefix" dev eth0
    # Unicast replies to the host's second segment-A address go via the host.
    ip -n "$ns" route add default via "$gateway" dev eth0
    echo "$ns"
}

build_lab() {
    local host switch_a switch_b i ns
    host=$(new_namespace host)
    switch_a=$(new_namespace swa)
    switch_b=$(new_namespace swb)
    new_switch "$switch_a"
    new_switch "$switch_b"

    plug "$host" lab-a "$switch_a" p-host
    ip -n "$host" addr add "$a_addr/24" dev lab-a
    ip -n "$host" addr add "$a2_addr/24" dev lab-a
    plug "$host" lab-b "$switch_b" p-host
    ip -n "$host" addr add "$b_addr/24" dev lab-b

    lab_host_ns=$host
    lab_a_device_ns=()
    for i in "${!a_devices[@]}"; do
        ns=$(add_device "$switch_a" "a$i" "${a_devices[$i]}" "$a_addr")
        lab_a_device_ns+=("$ns")
    done
    lab_b_device_ns=()
    for i in "${!b_devices[@]}"; do
        ns=$(add_device "$switch_b" "b$i" "${b_devices[$i]}" "$b_addr")
        lab_b_device_ns+=("$ns")
    done

    # The router between segment B and the remote segment.
    local router switch_r
    router=$(new_namespace rtr)
    switch_r=$(new_namespace swr)
    new_switch "$switch_r"
    plug "$router" eth0 "$switch_b" p-rtr
    ip -n "$router" addr add "$router_b_addr/24" dev eth0
    plug "$router" eth1 "$switch_r" p-rtr
    ip -n "$router" addr add "$router_r_addr/22" dev eth1
    ip netns exec "$router" sysctl -qw net.ipv4.ip_forward=1
    ip -n "$host" route add "$remote_net" via "$router_b_addr" dev lab-b
    lab_remote_device_ns=()
    for i in "${!remote_devices[@]}"; do
        ns=$(add_device "$switch_r" "r$i" "${remote_devices[$i]}" "$router_r_addr" 22)
        lab_remote_device_ns+=("$ns")
    done
}

# ---- the default fleet ---------------------------------------------------

# Each device namespace simulates a few devices; id bases keep every MAC
# address distinct across the lab.
start_fleet() {
    # OSTRELL_DEVSIM: the Linux simulator for a Windows build's programs.
    local devsim=${OSTRELL_DEVSIM:-$OSTRELL_BIN_DIR/ostrell-devsim} ns i=0 id_base=0 dir ready
    [[ -x "$devsim" ]] || die "no simulator at $devsim (build it, or set OSTRELL_BIN_DIR)"
    dir=$(mktemp -d "/tmp/$name_prefix-$run_id-fleet.XXXXXX")
    fleet_dir=$dir
    local -a counts=(3 3 2 2) ip_bases=(198.18.1.100 198.18.1.110 198.18.1.120 198.18.2.100)
    for ns in "${lab_a_device_ns[@]}" "${lab_b_device_ns[@]}"; do
        ready=$dir/ready-$i
        ip netns exec "$ns" "$devsim" --count "${counts[$i]}" --id-base "$id_base" \
            --ip-base "${ip_bases[$i]}" --ready-file "$ready" >"$dir/devsim-$i.log" 2>&1 &
        id_base=$((id_base + counts[i]))
        i=$((i + 1))
    done
    local waited=0
    for ((j = 0; j < i; j++)); do
        while [[ ! -e "$dir/ready-$j" ]]; do
            ((waited < 100)) || die "simulator $j did not start; see $dir/devsim-$j.log"
            sleep 0.05
            waited=$((waited + 1))
        done
    done
    echo "lab.sh: fleet of $id_base simulated devices running (logs in $dir)" >&2
}

# ---- main ----------------------------------------------------------------

run() {
    local fleet=0
    while (($# > 0)); do
        case $1 in
        --fleet) fleet=1 ;;
        --) shift; break ;;
        -h | --help) usage ;;
        -*) die "unknown option $1" ;;
        *) break ;;
        esac
        shift
    done
    (($# > 0)) || usage
    [[ $(id -u) -eq 0 ]] || die "needs root (ip netns)"

    # Leftovers of runs that were killed outright (ctest timeouts, SIGKILL)
    # would pile up otherwise; live labs are never touched.
    cleanup_stale >/dev/null

    export OSTRELL_BIN_DIR=${OSTRELL_BIN_DIR:-$root/build/bin}
    fleet_dir=
    trap 'teardown' EXIT
    trap 'on_signal 130' INT
    trap 'on_signal 143' TERM
    trap 'on_signal 129' HUP

    build_lab

    export OSTRELL_LAB_HOST_NS=$lab_host_ns
    export OSTRELL_LAB_A_ADDR=$a_addr OSTRELL_LAB_A2_ADDR=$a2_addr OSTRELL_LAB_B_ADDR=$b_addr
    export OSTRELL_LAB_A_DEVICE_NS="${lab_a_device_ns[*]}"
    export OSTRELL_LAB_B_DEVICE_NS="${lab_b_device_ns[*]}"
    export OSTRELL_LAB_REMOTE_DEVICE_NS="${lab_remote_device_ns[*]}" OSTRELL_LAB_REMOTE_NET=$remote_net

    ((fleet == 0)) || start_fleet

    # In the background so that a signal reaches our trap at once; stdin is
    # passed on explicitly so that an interactive shell still reads the
    # terminal, and Ctrl-C is given back to CMD (a background job starts with
    # SIGINT ignored, which would make it unstoppable in `run -- bash`).
    local restore_signals=()
    if env --default-signal=INT,QUIT true 2>/dev/null; then
        restore_signals=(env "--default-signal=INT,QUIT")
    fi
    ip netns exec "$lab_host_ns" "${restore_signals[@]}" "$@" <&0 &
    child=$!
    local status=0
    wait "$child" || status=$?
    child=
    teardown
    exit "$status"
}

child=
on_signal() {
    [[ -z "$child" ]] || kill -TERM "$child" 2>/dev/null || true
    teardown
    exit "$1"
}

case ${1:-} in
run) shift; run "$@" ;;
cleanup-stale)
    [[ $(id -u) -eq 0 ]] || die "needs root (ip netns)"
    cleanup_stale
    ;;
*) usage ;;
esac
