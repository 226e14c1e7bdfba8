#!/usr/bin/env bash
# ostrell-cli.exe writing to a Windows console: under Wine on a pseudo-terminal
# (Wine's console), with the English ANSI code page (1252), a device's Chinese
# name must arrive as characters, written through the wide-character console
# API, not as bytes that the console reads through its own code page.
#   cli_console_lab_test.sh CLI.exe DEVSIM      (inside scripts/test-windows.sh's lab)
set -euo pipefail
cli=$1
devsim=$2
# shellcheck source=../../support/lab_fleet.sh
source "$(dirname "$0")/../../support/lab_fleet.sh"
# "前门摄像机一号东侧入AB" (UTF-8, 32 bytes) and "大门" (GBK bytes).
name='前门摄像机一号东侧入AB'
start_lab_fleet cli_console_lab_test "$devsim" "$(cat <<JSON
{"devices": [{"name": "$name", "ip": "198.18.1.60", "mac": "02:00:00:00:00:31"},
             {"name_hex": "B4F3C3C5", "ip": "198.18.1.61", "mac": "02:00:00:00:00:32"}]}
JSON
)"
# C.UTF-8: Wine gives the program code page 1252 and writes its console to
# the terminal in UTF-8.
LC_ALL=C.UTF-8 script -qec "${OSTRELL_WINE:-/usr/lib/wine/wine64} '$cli' search \
    --interface $OSTRELL_LAB_A_ADDR --wait 800 --format csv" "$work/typescript" >/dev/null </dev/null
status=0
for expected in "$name" "大门"; do
    if ! grep -q "^$expected," "$work/typescript"; then
        echo "cli_console_lab_test: '$expected' is not on the console" >&2
        status=1
    fi
done
if ((status != 0)); then
    cat -v "$work/typescript" >&2
fi
exit "$status"
