#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each one for
# SECONDS (default 60), one after another, so that a single core is busy.
# Prints, per target, the runs of this pass, runs per second, corpus size and
# coverage, and the runs of every pass so far in this build directory. Exits
# non-zero when any target reports a finding; the input that caused it is kept
# in BUILD/findings/TARGET/.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]   (build directory: $OSTRELL_FUZZ_BUILD, default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${OSTRELL_FUZZ_BUILD:-$root/build-fuzz}
all_targets=(search_reply address_rule batch_plan firewall_rules cli_output cli_args plan_reader fleet_config
    settings site_state site_command)
targets=("${@:2}")
((${#targets[@]} > 0)) || targets=("${all_targets[@]}")

if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh [SECONDS [TARGET...]]" >&2
    exit 2
fi
for target in "${targets[@]}"; do
    [[ " ${all_targets[*]} " == *" $target "* ]] || { echo "fuzz: no target $target" >&2; exit 2; }
done

"$root/scripts/build.sh" "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DOSTRELL_FUZZ=ON -DOSTRELL_BUILD_GUI=OFF \
    >/dev/null

# A small quarantine, no fill of new blocks and short allocation stacks nearly
# double the runs per second; out-of-bounds and use-after-free reports stay.
export ASAN_OPTIONS=abort_on_error=1:strict_string_checks=1:quarantine_size_mb=8:max_malloc_fill_size=0:malloc_context_size=2
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs of all passes, one "target runs" line each.
ledger=$build/fuzz-runs.txt
touch "$ledger"

# Extra flags of a target. The settings store's Qt file cache keeps an entry
# per file name, which libFuzzer would take for a leak on every input and
# answer with a full leak scan; its leaks are the unit tests' business.
extra_flags() {
    case $1 in
    settings) echo "-detect_leaks=0" ;;
    esac
}

failed=()
rows=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    log=$build/logs/$target.log
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    status=0
    # New inputs go to the build's corpus; the seeds in the tree stay as they are.
    # shellcheck disable=SC2046
    (cd "$findings" && "$build/bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/" $(extra_flags "$target") \
        "$corpus" "$root/fuzz/corpus/$target") >"$log" 2>&1 || status=$?

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
    features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    units=$(sed -n 's/.* corp: \([0-9]*\)\/\([0-9]*[a-zA-Z]*\).*/\1 (\2)/p' <<<"$last")
    runs=${runs:-0}
    total=$(awk -v t="$target" -v r="$runs" '$1 == t { s += $2 } END { print s + r }' "$ledger")
    echo "$target $runs" >>"$ledger"

    if ((status != 0)) || compgen -G "$findings/*-*" >/dev/null; then
        failed+=("$target")
        echo "fuzz: $target found a problem (exit $status); log: $log" >&2
        grep -E 'ERROR|property broken|runtime error|SUMMARY|Test unit written' "$log" >&2 || true
    fi
    rows+=("$(printf '%-14s %12s %10s %14s %8s %8s %14s' "$target" "$runs" "${rate:-0}" \
        "${units:-?}" "${cov:-?}" "${features:-?}" "$total")")
done

printf '%-14s %12s %10s %14s %8s %8s %14s\n' target runs runs/s corpus coverage features \
    "runs (all)"
printf '%s\n' "${rows[@]}"
if ((${#failed[@]} > 0)); then
    echo "fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: no findings"
