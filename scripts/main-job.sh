#!/usr/bin/env bash
# The main job: install what is missing, build, and show the tool at work
# against a simulated fleet inside a private network lab (scripts/lab.sh),
# never on this machine's real network. Needs root for the lab.
#
# Interim form: it searches both lab segments with ostrell-cli when that is
# built; the desktop program takes its place once it is ready.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"

export OSTRELL_BIN_DIR="$root/build/bin"
exec "$root/scripts/lab.sh" run --fleet -- bash -c '
    echo "main-job: lab host addresses:"
    ip -brief -4 address show | grep -v "^lo "
    if [[ -x "$OSTRELL_BIN_DIR/ostrell-cli" ]]; then
        for address in "$OSTRELL_LAB_A_ADDR" "$OSTRELL_LAB_B_ADDR"; do
            echo "main-job: searching from $address"
            "$OSTRELL_BIN_DIR/ostrell-cli" search --interface "$address"
        done
    else
        echo "main-job: ostrell-cli is not built; simulators listening:"
        for ns in $OSTRELL_LAB_A_DEVICE_NS $OSTRELL_LAB_B_DEVICE_NS; do
            ip netns exec "$ns" ss -uanp | grep 16258
        done
    fi
'
