#!/usr/bin/env bash
# A site commissioned from a plan in the lab: COUNT simulated devices (default
# 500) are searched, a plan gives each a new address, 'plan check' previews
# it (the command datagrams the simulator received meanwhile are counted:
# the goal is none), and 'plan apply --gap 20' sends and verifies it. Prints
# the wall time of the apply and how many rows were confirmed (the goal:
# every one).
#
#   bench/plan_apply_lab.sh [BIN_DIR] [COUNT]   (inside the lab: scripts/lab.sh run -- ...)
set -euo pipefail
bin=${1:-${OSTRELL_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/bin}}
count=${2:-500}
[[ -n ${OSTRELL_LAB_A_DEVICE_NS:-} ]] || {
    echo "plan_apply_lab.sh: run inside the lab (scripts/lab.sh run -- ...)" >&2
    exit 1
}
work=$(mktemp -d)
sim=""
cleanup() {
    [[ -n $sim ]] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export OSTRELL_PASSWORD=ruvek
ip netns exec "${OSTRELL_LAB_A_DEVICE_NS%% *}" "$bin/ostrell-devsim" --count "$count" --quiet \
    --record "$work/record.jsonl" --ready-file "$work/ready" &
sim=$!
for _ in $(seq 100); do
    [[ -e $work/ready ]] && break
    sleep 0.1
done
[[ -e $work/ready ]] || { echo "plan_apply_lab.sh: the simulator did not start" >&2; exit 1; }

commands() {
    grep -cE '"kind":"(set-network|factory-reset|reboot)"' "$work/record.jsonl" || true
}

cli=("$bin/ostrell-cli")
common=(--interface "$OSTRELL_LAB_A_ADDR")
"${cli[@]}" search "${common[@]}" --format csv >"$work/list.csv"
listed=$(($(wc -l <"$work/list.csv") - 1))
# mac is the 11th column of the export; every device gets a static address in
# 10.20.0.0/16 and the site's gateway and DNS servers.
awk -F, 'BEGIN { print "mac,ip,mask,gateway,dns1,dns2,dhcp" }
         NR > 1 { i = NR - 2
                  printf "%s,10.20.%d.%d,255.255.0.0,10.20.0.1,10.20.0.2,10.20.0.3,off\n", $11,
                         i / 200, i % 200 + 10 }' "$work/list.csv" >"$work/plan.csv"

status=0
"${cli[@]}" plan check "$work/plan.csv" "${common[@]}" --format csv >"$work/check.csv" 2>/dev/null ||
    status=$?
ready=$(grep -c ',ready,' "$work/check.csv" || true)
echo "plan of $listed listed devices: check exit $status, $ready rows ready," \
    "command datagrams the simulator received: $(commands)"

start=$(date +%s%N)
status=0
"${cli[@]}" plan apply "$work/plan.csv" "${common[@]}" --gap 20 --report "$work/report.csv" \
    >/dev/null 2>"$work/apply.log" || status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
confirmed=$(grep -c ',confirmed,' "$work/report.csv" || true)
printf 'plan apply --gap 20: %d.%03d s wall, exit %d, %d of %d rows confirmed, %d set-network received\n' \
    $((elapsed / 1000)) $((elapsed % 1000)) "$status" "$confirmed" "$listed" "$(commands)"
tail -1 "$work/apply.log"
