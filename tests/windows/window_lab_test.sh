#!/usr/bin/env bash
# ostrell.exe under Wine on Xvfb inside the lab, with the Windows platform
# plugin: in each language it opens, F5... searches the simulated devices, and
# lists them; the list is read back through the window's own List > Export.
# Saves the screenshots of both languages beside the lists.
#   window_lab_test.sh BIN_DIR DEVSIM OUTDIR     (inside scripts/test-windows.sh's lab)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin_dir=$1
devsim=$2
outdir=$3
# shellcheck source=../support/lab_fleet.sh
source "$root/tests/support/lab_fleet.sh"
# A UTF-8 name that fills its 32 bytes, a GBK name and a plain one.
utf8_name='前门摄像机一号东侧入AB'
start_lab_fleet window_lab_test "$devsim" "$(cat <<JSON
{"devices": [{"name": "$utf8_name", "ip": "198.18.1.60", "mac": "02:00:00:00:00:41"},
             {"name_hex": "B4F3C3C5", "ip": "198.18.1.61", "mac": "02:00:00:00:00:42"},
             {"name": "Gate-7", "ip": "198.18.1.62", "mac": "02:00:00:00:00:43"}]}
JSON
)"

status=0
OSTRELL_BIN_DIR=$bin_dir "$root/scripts/screenshots.sh" --windows --search --export \
    --language SimpleChinese --language English "$outdir" || status=1
for word in SimpleChinese English; do
    list=$outdir/ostrell-$word.csv
    for row in "$utf8_name,.*,02:00:00:00:00:41," "大门,.*,02:00:00:00:00:42," \
        "Gate-7,.*,198.18.1.62,.*,02:00:00:00:00:43,"; do
        if ! grep -q "^$row" "$list" 2>/dev/null; then
            echo "window_lab_test: no row '$row' in the list exported in $word" >&2
            status=1
        fi
    done
done
exit "$status"
