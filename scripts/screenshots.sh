#!/usr/bin/env bash
# Screenshots of the real program on a real X server (Xvfb, the xcb platform),
# one per language, for a person to look at.
#
#   scripts/screenshots.sh [--windows] [--search] [--export] [--filter TEXT]
#                          [--language WORD]... OUTDIR
#
# Runs only inside the network lab (scripts/lab.sh run [--fleet] -- ...): the
# program is never started on the host's own network. For each language word
# (default: SimpleChinese and English) it starts `ostrell` with that stored
# language and a settings directory of its own, waits for the main window,
# with --search presses Search (the focus starts there) and waits for the
# search to end, saves OUTDIR/ostrell-WORD.png and checks that the picture is
# not blank; with --filter it then opens the filter (Ctrl+F), types TEXT and
# saves OUTDIR/ostrell-WORD-filter.png as well (the notice line counts the
# rows shown), and closes the window without a second search; then closes the window (with --search while a second search runs)
# and checks that the program ends at once and cleanly. Prints the path of
# every picture. With OSTRELL_SCREENSHOT_SEARCHING=FILE it also saves the
# window during that second search. With --export it also writes the list
# after the search through the window's own List > Export (Ctrl+E and the save
# dialog) to OUTDIR/ostrell-WORD.csv. With --windows the program is the
# Windows build's ostrell.exe under Wine (the Windows platform plugin), its
# settings in the registry of $WINEPREFIX (default: the Wine prefix beside
# OSTRELL_BIN_DIR); a Wine server of that prefix already running must be
# inside this lab, else one is started here and ended afterwards. Needs Xvfb,
# xdotool, xwininfo and ImageMagick.
set -euo pipefail

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

search=false
export_list=false
windows=false
filter=
languages=()
while (($# > 0)); do
    case $1 in
    --search) search=true ;;
    --export) export_list=true ;;
    --windows) windows=true ;;
    --filter)
        (($# >= 2)) || usage
        filter=$2
        shift
        ;;
    --language)
        (($# >= 2)) || usage
        languages+=("$2")
        shift
        ;;
    -h | --help) usage ;;
    -*) usage ;;
    *) break ;;
    esac
    shift
done
(($# == 1)) || usage
outdir=$1
((${#languages[@]} > 0)) || languages=(SimpleChinese English)

if [[ -z ${OSTRELL_LAB_HOST_NS:-} ]]; then
    echo "screenshots.sh: not inside the network lab; run it through scripts/lab.sh run" >&2
    exit 1
fi
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${OSTRELL_BIN_DIR:-$root/build/bin}
program=$bin_dir/ostrell
$windows && program=$bin_dir/ostrell.exe
[[ -x $program ]] || {
    echo "screenshots.sh: no program at $program" >&2
    exit 1
}
mkdir -p "$outdir"

# In a sanitizer build the X libraries run instrumented too; one of them trips
# AddressSanitizer's strict string checks without fault (see the file).
if [[ -n ${ASAN_OPTIONS:-} ]]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:suppressions=$root/scripts/xcb-asan.supp"
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    if $windows && [[ -n ${WINE:-} ]]; then
        "$WINE" reg delete 'HKCU\Software\Brenmoor\ostrell' /f >/dev/null 2>&1 || true
        wine_lab_stop
    fi
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if $windows; then
    # shellcheck source=wine-lab.sh
    source "$root/scripts/wine-lab.sh"
    wine_lab_start "${WINEPREFIX:-$(cd "$bin_dir/.." && pwd)/wine-prefix}"
fi

source "$root/scripts/xvfb.sh"
start_xvfb "$work" || {
    echo "screenshots.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}

# Ends this language's program after a failure, with what it printed.
give_up() {
    echo "screenshots.sh: $1 ($word)" >&2
    cat "$work/ostrell-$word.log" >&2
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    status=1
}

status=0
for word in "${languages[@]}"; do
    if $windows; then
        # Settings of its own, as a fresh XDG_CONFIG_HOME gives the Linux one.
        "$WINE" reg delete 'HKCU\Software\Brenmoor\ostrell' /f >/dev/null 2>&1 || true
        "$WINE" reg add 'HKCU\Software\Brenmoor\ostrell\Common' /v Language /t REG_SZ \
            /d "$word" /f >/dev/null 2>&1
        "$WINE" "$program" >"$work/ostrell-$word.log" 2>&1 &
    else
        config=$work/config-$word
        mkdir -p "$config/Brenmoor"
        printf '[Common]\nLanguage=%s\n' "$word" >"$config/Brenmoor/ostrell.conf"
        XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb "$program" \
            >"$work/ostrell-$word.log" 2>&1 &
    fi
    app_pid=$!
    if ! find_main_window; then
        give_up "the main window did not open"
        continue
    fi
    sleep 0.5
    # The keyboard focus starts on Search, the first control.
    if ! focus_window "$window"; then
        give_up "the main window did not take the keyboard focus"
        continue
    fi
    if $search; then
        xdotool key space
        # The search window is three seconds; the list fills right after it.
        sleep 4
    fi
    picture=$outdir/ostrell-$word.png
    import -window "$window" "$picture"
    if $export_list; then
        # List > Export: the save dialog takes a whole path in its name field.
        list=$outdir/ostrell-$word.csv
        rm -f "$list"
        xdotool key ctrl+e
        sleep 1.5
        if $windows; then
            xdotool type --delay 20 "Z:${list//\//\\}"
        else
            xdotool type --delay 20 "$list"
        fi
        xdotool key Return
        for _ in $(seq 50); do
            [[ -s $list ]] && break
            sleep 0.1
        done
        if [[ -s $list ]]; then
            echo "$list"
        else
            echo "screenshots.sh: the export wrote no $list ($word)" >&2
            status=1
        fi
        focus_window "$window" || true
    fi
    if [[ -n $filter ]]; then
        xdotool key ctrl+f
        xdotool type --delay 50 "$filter"
        sleep 0.5
        import -window "$window" "$outdir/ostrell-$word-filter.png"
        echo "$outdir/ostrell-$word-filter.png"
        # Escape clears and hides the filter; the focus goes to the list,
        # where the next Escape closes the window.
        xdotool key Escape
        sleep 0.2
    fi

    # Closing the window ends the program at once, also in the middle of a
    # search. (Pressing Search disabled it and moved the focus on to Modify.)
    if $search && [[ -z $filter ]]; then
        xdotool key shift+Tab space
        sleep 0.3
        [[ -n ${OSTRELL_SCREENSHOT_SEARCHING:-} ]] && import -window "$window" "$OSTRELL_SCREENSHOT_SEARCHING"
    fi
    xdotool key Escape
    for _ in $(seq 30); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "screenshots.sh: the program did not end within 3 s of closing its window ($word)" >&2
        status=1
    elif ! wait "$app_pid"; then
        echo "screenshots.sh: the program failed when its window closed ($word)" >&2
        cat "$work/ostrell-$word.log" >&2
        status=1
    fi
    app_pid=

    # Blank means one colour everywhere.
    spread=$(convert "$picture" -format '%[fx:standard_deviation]' info:)
    if awk -v s="$spread" 'BEGIN { exit !(s < 0.01) }'; then
        echo "screenshots.sh: $picture is blank" >&2
        status=1
        continue
    fi
    echo "$picture"
done
exit $status
