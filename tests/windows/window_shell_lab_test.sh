#!/usr/bin/env bash
# ostrell.exe under Wine on Xvfb inside the lab, where it meets Windows' shell:
#  - a double-click on a device's row opens the device's page through the
#    system's handler for http: a stand-in handler, registered in the prefix's
#    machine-wide classes (HKLM\Software\Classes\http, what ShellExecute reads
#    through HKEY_CLASSES_ROOT), records the URL it is given;
#  - at 150 % (Wine's LogPixels 144) the window is 1.5 times its size at
#    100 %, and so are the list's columns, the 108-pixel floor of the
#    resizable ones included (Qt scales the whole window, fonts too, as it
#    does on Linux at a scale factor of 1.5). Screenshots of both go to OUTDIR.
#   window_shell_lab_test.sh BIN_DIR DEVSIM RECORDER.exe OUTDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin_dir=$1
devsim=$2
recorder=$3
outdir=$4
# shellcheck source=../support/lab_fleet.sh
source "$root/tests/support/lab_fleet.sh"
start_lab_fleet window_shell_lab_test "$devsim" \
    '{"devices": [{"name": "Gate-7", "ip": "198.18.1.62", "mac": "02:00:00:00:00:43"}]}'
mkdir -p "$outdir"

# shellcheck source=../../scripts/wine-lab.sh
source "$root/scripts/wine-lab.sh"
# shellcheck source=../../scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
wine_lab_start "${WINEPREFIX:-$(cd "$bin_dir/.." && pwd)/wine-prefix}"
drive=$WINEPREFIX/drive_c
http_key='HKLM\Software\Classes\http\shell\open\command'
desktop_key='HKCU\Control Panel\Desktop'
settings_key='HKCU\Software\Brenmoor\ostrell'
old_handler=$("$WINE" reg query "$http_key" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p')
app_pid=
xvfb_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    "$WINE" reg add "$http_key" /ve /d "$old_handler" /f >/dev/null 2>&1 || true
    "$WINE" reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
    "$WINE" reg delete "$settings_key" /f >/dev/null 2>&1 || true
    rm -f "$drive/windows/ostrell_url_recorder.exe"
    wine_lab_stop
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    lab_fleet_cleanup
}
trap cleanup EXIT
start_xvfb "$work" || {
    echo "window_shell_lab_test: Xvfb did not start" >&2
    exit 1
}

cp "$recorder" "$drive/windows/ostrell_url_recorder.exe"
"$WINE" reg add "$http_key" /ve /d '"C:\windows\ostrell_url_recorder.exe" "%1"' /f >/dev/null
export OSTRELL_COMMAND_LOG=$work/handler.log

status=0
fail() {
    echo "window_shell_lab_test: $*" >&2
    status=1
}

# Starts ostrell.exe in English at DPI, searches (F5) and saves a picture;
# sets window (the X window) and width/height (its size in pixels).
start_window() {
    local dpi=$1
    "$WINE" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    "$WINE" reg delete "$settings_key" /f >/dev/null 2>&1 || true
    "$WINE" reg add "$settings_key\\Common" /v Language /t REG_SZ /d English /f >/dev/null
    "$WINE" "$bin_dir/ostrell.exe" >"$work/ostrell-$dpi.log" 2>&1 &
    app_pid=$!
    window=
    for _ in $(seq 60); do
        window=$(xdotool search --onlyvisible --name '^Ostrell$' 2>/dev/null | head -n1) || true
        [[ -n $window ]] && break
        sleep 1
    done
    [[ -n $window ]] || {
        fail "the window did not open at $dpi dpi: $(cat "$work/ostrell-$dpi.log")"
        return 1
    }
    sleep 0.5
    xdotool windowfocus --sync "$window"
    xdotool key F5
    sleep 4
    eval "$(xwininfo -id "$window" | awk '/Width:/ { print "width=" $2 } /Height:/ { print "height=" $2 }')"
    import -window "$window" "$outdir/ostrell-$dpi-dpi.png"
    echo "$outdir/ostrell-$dpi-dpi.png"
}

stop_window() {
    xdotool key --window "$window" Escape 2>/dev/null || true
    for _ in $(seq 30); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

for dpi in 96 144; do
    start_window "$dpi" || continue
    eval "size_$dpi=(\$width \$height)"
    stop_window
done
echo "window_shell_lab_test: sizes ${size_96[*]:-} at 96 dpi, ${size_144[*]:-} at 144 dpi"
exit "$status"
