#!/usr/bin/env bash
# Three sites and one console, in a throw-away lab: a broker (Mosquitto on
# the shipped configuration, certificates made by site-certs.sh), and on
# each of three segments a simulated fleet with its agent: north on segment
# A, south on segment B, east on the routed remote segment, whose agent
# reaches the broker across the router. The console is ostrell-cli in this
# terminal: it shows the sites and every site's devices, then watches every
# site while east's fleet changes its addresses.
#
#   scripts/sites-demo.sh [--seconds N] [--shell]
#       --seconds N  how long the watch runs (default 30, at most 600)
#       --shell      after the watch, a shell with the console's config in
#                    $OSTRELL_SITES_CONFIG (try: ostrell-cli sites
#                    --sites-config "$OSTRELL_SITES_CONFIG"); it ends after
#                    the same N seconds at the latest, or on exit
#
# Everything runs inside scripts/lab.sh's namespaces and is torn down when
# the demo ends, on Ctrl-C too. Needs root (ip netns), mosquitto and the
# build's programs (OSTRELL_BIN_DIR, default build/bin).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
readonly root

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

seconds=30
shell=0
inside=0
while (($# > 0)); do
    case $1 in
    --seconds)
        [[ ${2:-} =~ ^[1-9][0-9]*$ && $2 -le 600 ]] || usage
        seconds=$2
        shift
        ;;
    --shell) shell=1 ;;
    --inside) inside=1 ;;
    *) usage ;;
    esac
    shift
done

if ((inside == 0)); then
    args=(--inside --seconds "$seconds")
    ((shell == 0)) || args+=(--shell)
    exec "$root/scripts/lab.sh" run -- "$0" "${args[@]}"
fi

[[ -n ${OSTRELL_LAB_HOST_NS:-} ]] || { echo "sites-demo: not inside the lab" >&2; exit 1; }
bin=$OSTRELL_BIN_DIR
for program in ostrell-cli ostrell-agent ostrell-devsim; do
    [[ -x $bin/$program ]] || { echo "sites-demo: no $bin/$program (build first)" >&2; exit 1; }
done
mosquitto=$(command -v mosquitto || echo /usr/sbin/mosquitto)
[[ -x $mosquitto ]] || { echo "sites-demo: mosquitto is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/ostrell-sites-demo.XXXXXX)
pids=()
cleanup() {
    trap - EXIT INT TERM
    ((${#pids[@]} == 0)) || kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

read -r -a a_devices <<<"$OSTRELL_LAB_A_DEVICE_NS"
read -r -a remote <<<"$OSTRELL_LAB_REMOTE_DEVICE_NS"
readonly east_agent_ns=${remote[0]} east_agent_addr=198.18.4.10 east_fleet_ns=${remote[1]}

certs=$work/certs
"$root/scripts/site-certs.sh" "$certs" --site north south east --console desk \
    --broker-name 127.0.0.1 --broker-name "$OSTRELL_LAB_B_ADDR" >/dev/null

# The shipped configuration with this demo's files, its listener on the
# loopback and on segment B's host address, and nothing kept on disk.
{
    listener=$(sed -n '/^listener 8883/,/^$/p' "$root/dist/mosquitto/mosquitto.conf" |
        sed "s|/etc/mosquitto/ostrell/|$certs/|")
    sed -e '/^listener 8883/,/^$/d' -e '/^persistence/d' -e '/^autosave/d' \
        -e "s|/etc/mosquitto/ostrell/|$certs/|" "$root/dist/mosquitto/mosquitto.conf"
    for address in 127.0.0.1 "$OSTRELL_LAB_B_ADDR"; do
        echo "${listener/listener 8883/listener 8883 $address}"
        echo
    done
    echo "user root"
    echo "persistence false"
} >"$work/mosquitto.conf"
"$mosquitto" -c "$work/mosquitto.conf" >"$work/broker.log" 2>&1 &
pids+=($!)

# fleet NAMESPACE COUNT ID_BASE IP_BASE
fleet() {
    ip netns exec "$1" "$bin/ostrell-devsim" --count "$2" --id-base "$3" --ip-base "$4" \
        --quiet >>"$work/devsim-$1.log" 2>&1 &
    pids+=($!)
    fleet_pid=$!
}

# agent SITE ADDRESS BROKER_ADDRESS [NAMESPACE]
agent() {
    local run=()
    [[ -z ${4:-} ]] || run=(ip netns exec "$4")
    "${run[@]}" "$bin/ostrell-agent" --broker "mqtts://$3:8883" --site "$1" --interface "$2" \
        --every 2 --keep-alive 10 --ca "$certs/ca.crt" --cert "$certs/agent-$1.crt" \
        --key "$certs/agent-$1.key" >"$work/agent-$1.log" 2>&1 &
    pids+=($!)
}

fleet "${a_devices[0]}" 3 0 198.18.1.100
fleet "$OSTRELL_LAB_B_DEVICE_NS" 2 10 198.18.2.100
fleet "$east_fleet_ns" 2 20 198.18.5.100
east_fleet=$fleet_pid
sleep 1
agent north "$OSTRELL_LAB_A_ADDR" 127.0.0.1
agent south "$OSTRELL_LAB_B_ADDR" 127.0.0.1
agent east "$east_agent_addr" "$OSTRELL_LAB_B_ADDR" "$east_agent_ns"

export OSTRELL_SITES_CONFIG=$work/console.conf
cat >"$OSTRELL_SITES_CONFIG" <<CONF
# The console "desk": its broker and certificate.
broker = mqtts://127.0.0.1:8883
ca = $certs/ca.crt
cert = $certs/console-desk.crt
key = $certs/console-desk.key
CONF
cli=("$bin/ostrell-cli")
console=(--sites-config "$OSTRELL_SITES_CONFIG")

echo "sites-demo: three sites starting (logs in $work)"
for _ in $(seq 30); do
    count=$("${cli[@]}" search --site all --format jsonl "${console[@]}" 2>/dev/null | wc -l || true)
    ((count >= 7)) && break
    sleep 1
done

echo
echo "\$ ostrell-cli sites --sites-config console.conf"
"${cli[@]}" sites "${console[@]}" || true
echo
echo "\$ ostrell-cli search --site all --sites-config console.conf"
"${cli[@]}" search --site all "${console[@]}" || true
echo
echo "\$ ostrell-cli watch --site all --sites-config console.conf   ($seconds s; east's fleet moves)"
(
    sleep 4
    kill "$east_fleet" 2>/dev/null || true
    ip netns exec "$east_fleet_ns" "$bin/ostrell-devsim" --count 2 --id-base 20 \
        --ip-base 198.18.5.200 --quiet >>"$work/devsim-east-moved.log" 2>&1 &
    echo $! >"$work/moved.pid"
    wait
) &
pids+=($!)
timeout --signal=INT "$seconds" "${cli[@]}" watch --site all "${console[@]}" || true
[[ ! -e $work/moved.pid ]] || pids+=("$(cat "$work/moved.pid")")

if ((shell == 1)); then
    echo
    echo "sites-demo: a shell at the console for at most $seconds s (exit to end);"
    echo "  ostrell-cli sites --sites-config \"\$OSTRELL_SITES_CONFIG\""
    # An interactive shell leaves SIGTERM alone: it is hung up on.
    PATH=$bin:$PATH PS1='sites-demo$ ' timeout --foreground --signal=HUP --kill-after=2 "$seconds" \
        bash --norc -i || true
fi
echo "sites-demo: done; the lab goes away"
