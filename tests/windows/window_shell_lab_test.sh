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
    if [[ -n $old_handler ]]; then
        "$WINE" reg add "$http_key" /ve /d "$old_handler" /f >/dev/null 2>&1 || true
    else
        "$WINE" reg delete "$http_key" /f >/dev/null 2>&1 || true
    fi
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

# Starts ostrell.exe in English at DPI, searches (F5) and saves a picture
# (OUTDIR/ostrell-DPI-dpi.png);
# sets window (the X window) and width/height (its size in pixels).
start_window() {
    local dpi=$1
    "$WINE" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    "$WINE" reg delete "$settings_key" /f >/dev/null 2>&1 || true
    "$WINE" reg add "$settings_key\\Common" /v Language /t REG_SZ /d English /f >/dev/null
    "$WINE" "$bin_dir/ostrell.exe" >"$work/ostrell-$dpi.log" 2>&1 &
    app_pid=$!
    find_main_window || {
        fail "the window did not open at $dpi dpi: $(cat "$work/ostrell-$dpi.log")"
        return 1
    }
    sleep 0.5
    focus_window "$window" || {
        fail "the window did not take the keyboard focus at $dpi dpi"
        return 1
    }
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

# The x of every divider between the list's header sections in a picture:
# the header's face and its divider are the window's own colours.
header_dividers() {
    local picture=$1 y
    # The header's first row of face colour, under its top line.
    y=$(convert "$picture" -crop 1x+3+0 txt:- | awk -F'[,: ]+' '/#BCE9ED/ { print $2; exit }')
    [[ -n $y ]] || return 0
    convert "$picture" -crop "x1+0+$((y + 1))" txt:- |
        awk -F'[,: ]+' '/#87D8DE/ { if ($1 != last + 1) printf "%s ", $1; last = $1 }'
}

# A double-click on the device's row, at the place of its Serial Number cell
# at 100 % scaled to DPI.
open_device_page() {
    local dpi=$1 before
    before=$(wc -l <"$OSTRELL_COMMAND_LOG" 2>/dev/null || echo 0)
    xdotool mousemove --window "$window" $((300 * dpi / 96)) $((100 * dpi / 96)) click --repeat 2 --delay 80 1
    for _ in $(seq 50); do
        (($(wc -l <"$OSTRELL_COMMAND_LOG" 2>/dev/null || echo 0) > before)) && break
        sleep 0.2
    done
    tail -n +"$((before + 1))" "$OSTRELL_COMMAND_LOG" 2>/dev/null | grep -qF '"http://198.18.1.62' ||
        fail "$dpi dpi: the handler of http was not given the device's page: $(cat "$OSTRELL_COMMAND_LOG" 2>/dev/null)"
}

for dpi in 96 144; do
    start_window "$dpi" || continue
    eval "size_$dpi=(\$width \$height)"
    read -r -a "dividers_$dpi" <<<"$(header_dividers "$outdir/ostrell-$dpi-dpi.png")"
    open_device_page "$dpi"
    stop_window
done
echo "window_shell_lab_test: the page opened through the handler as $(sort -u "$OSTRELL_COMMAND_LOG" 2>/dev/null | tr '\n' ' ')"
echo "window_shell_lab_test: ${size_96[*]:-?} pixels at 96 dpi, ${size_144[*]:-?} at 144; header dividers at x = ${dividers_96[*]:-} and ${dividers_144[*]:-}"

# 1.5 times, give or take the rounding of one or two pixels.
near_one_and_a_half() {
    local small=$1 large=$2
    ((large * 2 >= small * 3 - 4 && large * 2 <= small * 3 + 4))
}
if [[ -n ${size_96:-} && -n ${size_144:-} ]]; then
    near_one_and_a_half "${size_96[0]}" "${size_144[0]}" && near_one_and_a_half "${size_96[1]}" "${size_144[1]}" ||
        fail "the window at 144 dpi is not 1.5 times its size at 96"
    # Every visible column, the 108-pixel floor of the address columns among
    # them, is 1.5 times as wide.
    if ((${#dividers_96[@]} < 5 || ${#dividers_96[@]} != ${#dividers_144[@]})); then
        fail "the list's columns differ: dividers at ${dividers_96[*]:-} and ${dividers_144[*]:-}"
    else
        for i in "${!dividers_96[@]}"; do
            near_one_and_a_half "${dividers_96[i]}" "${dividers_144[i]}" ||
                fail "column $((i + 1)) ends at x ${dividers_96[i]} at 96 dpi but ${dividers_144[i]} at 144"
        done
    fi
fi
exit "$status"
