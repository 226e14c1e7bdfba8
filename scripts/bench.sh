#!/usr/bin/env bash
# Prints every benchmark's figures. Builds first; the ones that touch the
# network (the engine burst, and start-up because it enumerates interfaces) run
# inside a fresh network lab. Needs root for the lab.
#
#   scripts/bench.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/build.sh" "$build" >/dev/null
bin=$build/bin

echo "== device list, 512 and 16384 devices (GUI-free)"
"$bin/list_bench"
echo "== site plan: 5,000 rows read and checked against 5,000 devices (GUI-free)"
"$bin/plan_check_bench"
if [[ -x $bin/search_done_bench ]]; then
    echo "== OnSearchDone with 512 and 16384 devices, sorts, memory (offscreen)"
    QT_QPA_PLATFORM=offscreen "$bin/search_done_bench"
fi
if [[ -x $bin/list_scale_bench ]]; then
    echo "== list pane with 16384 and 100000 rows: sorts, filter, live updates, memory (offscreen)"
    QT_QPA_PLATFORM=offscreen "$bin/list_scale_bench"
fi
if [[ -x $bin/site_resync_bench ]]; then
    echo "== the window's GUI thread while 100 sites x 1000 devices resync (offscreen)"
    QT_QPA_PLATFORM=offscreen "$bin/site_resync_bench"
fi
echo "== site plan: 500 simulated devices checked (command datagrams counted), applied with --gap 20, verified (in the lab)"
"$root/scripts/lab.sh" run -- "$root/bench/plan_apply_lab.sh" "$bin" 500
echo "== doctor: total time on a host with five interfaces (in the lab)"
OSTRELL_BIN_DIR=$bin "$root/scripts/lab.sh" run --fleet -- "$root/bench/doctor.sh" "$bin"
echo "== directed search of a /22 across a router: total time (in the lab)"
OSTRELL_BIN_DIR=$bin "$root/scripts/lab.sh" run -- "$root/bench/directed_search.sh" "$bin"
echo "== ostrell-cli: search --mac against the end of the window, watch events against changes (in the lab)"
OSTRELL_BIN_DIR=$bin "$root/scripts/lab.sh" run -- "$root/bench/cli_live.sh" "$bin"
if [[ -x $bin/site_console_bench ]]; then
    echo "== sites: the console against 20 sites x 500 devices through one broker, and a reboot through an agent against the CLI on the segment (in the lab)"
    OSTRELL_BIN_DIR=$bin "$root/scripts/lab.sh" run -- "$bin/site_console_bench" 20 500 --agent
fi
if [[ -x $bin/site_publisher_bench ]]; then
    echo "== sites: 100 agents x 1,000 retained device states through the broker, a console's resync, broker memory (in the lab)"
    "$root/scripts/lab.sh" run -- "$root/bench/site_broker.sh" "$bin"
fi
if [[ -x $bin/site_window_bench ]]; then
    echo "== sites in the window: 100 sites x 1,000 devices through a broker and the console's feed: resync, All sites, sorts, filter, a live update of 1,000, memory (three runs; in the lab, offscreen)"
    "$root/scripts/lab.sh" run -- "$root/bench/site_window.sh" "$bin"
fi
if [[ -x $bin/ostrell-agent ]]; then
    echo "== the agent at rest: CPU and memory watching 500 devices for 60 s (bench/agent_at_rest.sh --full: 10 minutes; in the lab)"
    "$root/scripts/lab.sh" run -- "$root/bench/agent_at_rest.sh" "$bin"
fi
echo "== engine: replies kept against burst size (in the lab)"
"$root/scripts/lab.sh" run -- "$bin/engine_burst_bench"
if [[ -x $bin/startup_bench ]]; then
    echo "== start-up to first paint (in the lab, offscreen)"
    OSTRELL_BIN_DIR=$bin "$root/scripts/lab.sh" run -- "$root/bench/startup.sh" "$bin"
fi
if [[ -x $bin/live_search_bench ]]; then
    echo "== rows while a search runs against the end-of-window path (in the lab, offscreen)"
    "$root/scripts/lab.sh" run -- env QT_QPA_PLATFORM=offscreen "$bin/live_search_bench"
fi
windows_bin=$root/build-windows/bin
if [[ -x $windows_bin/startup_bench.exe ]]; then
    echo "== start-up to first paint of the Windows window under Wine (in the lab, Xvfb)"
    "$root/scripts/lab.sh" run -- "$root/bench/startup_windows.sh" "$windows_bin"
fi
if [[ -x $bin/close_mid_search_bench ]]; then
    echo "== closing the window mid-search (in the lab, offscreen)"
    OSTRELL_BIN_DIR=$bin "$root/scripts/lab.sh" run -- "$root/bench/close_mid_search.sh" "$bin"
fi
