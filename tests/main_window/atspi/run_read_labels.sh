#!/usr/bin/env bash
# Runs a window program on Xvfb with a session bus and the accessibility bus
# and reads it through AT-SPI (the reader starts it):
#
#   run_read_labels.sh [READER PROGRAM]
#
# By default read_labels.py over `ostrell`. Only inside the network lab
# (scripts/lab.sh run [--fleet] -- dbus-run-session -- THIS): `ostrell`
# searches, and needs the lab's fleet.
set -euo pipefail

if [[ -z ${OSTRELL_LAB_HOST_NS:-} ]]; then
    echo "run_read_labels.sh: not inside the network lab" >&2
    exit 1
fi
here=$(cd "$(dirname "$0")" && pwd)
reader=$here/${1:-read_labels.py}
program=${OSTRELL_BIN_DIR:?}/${2:-ostrell}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    # Its end by the signal is no failure of the check.
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

source "$here/../../../scripts/xvfb.sh"
start_xvfb "$work" || {
    echo "run_read_labels.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}

mkdir -p "$work/config/Brenmoor"
printf '[Common]\nLanguage=English\n' >"$work/config/Brenmoor/ostrell.conf"
# Qt speaks AT-SPI when the bus says a screen reader listens, or when told to.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus is started by the session bus on the reader's first
# call, with the session bus's environment: without this display and runtime
# folder its socket would go to one place in the home folder that a check
# running beside this one takes too.
dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR
/usr/bin/python3 "$reader" "$program"
