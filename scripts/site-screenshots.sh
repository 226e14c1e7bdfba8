#!/usr/bin/env bash
# Screenshots of the window's sites on a real X server (Xvfb, the xcb
# platform), for a person to look at: the sites dialog after Connect,
# "All sites" with three sites of which one is offline, and the tooltip of a
# row whose agent refused a change, in both languages.
#
#   scripts/site-screenshots.sh OUTDIR
#
# Runs only inside the network lab (scripts/lab.sh run -- ...): the window
# test against a broker, agents and simulated fleets there saves
# OUTDIR/sites-WORD-all.png, OUTDIR/sites-WORD-answer.png and
# OUTDIR/sites-WORD-dialog.png. Needs the build in OSTRELL_BIN_DIR (default
# build/bin), Xvfb and xwininfo.
set -euo pipefail

(($# == 1)) || {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}
outdir=$1
if [[ -z ${OSTRELL_LAB_HOST_NS:-} ]]; then
    echo "site-screenshots.sh: not inside the network lab; run it through scripts/lab.sh run" >&2
    exit 1
fi
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${OSTRELL_BIN_DIR:-$root/build/bin}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
start_xvfb "$work" || {
    echo "site-screenshots.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
}
OSTRELL_BIN_DIR=$bin_dir OSTRELL_SOURCE_DIR=$root OSTRELL_SCREENSHOT_DIR=$outdir \
    QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$bin_dir/site_window_lab_test"
for picture in "$outdir"/sites-*.png; do
    # A blank picture has one colour.
    colours=$(convert "$picture" -format '%k' info:)
    ((colours > 1)) || {
        echo "site-screenshots.sh: $picture is blank" >&2
        exit 1
    }
    echo "$picture"
done
