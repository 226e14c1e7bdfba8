#!/usr/bin/env bash
# Each man page renders without groff warnings and describes every option its
# program's --help names (commands' help included), so a new option cannot go
# undocumented.
#   man_pages_test.sh BIN_DIR PAGE...     (PAGE: PROGRAM.1)
set -uo pipefail
bin=$1
shift
failed=0

help_texts() {
    local program=$1
    "$bin/$program" --help
    if [[ $program == ostrell-cli ]]; then
        for command in search set batch reset reboot doctor "plan check" "plan apply" sites; do
            # shellcheck disable=SC2086 # "plan check" is two words
            "$bin/$program" $command --help
        done
    fi
}

for page in "$@"; do
    program=$(basename "$page" .1)
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [[ -n $warnings ]]; then
        echo "FAIL: $page: $warnings" >&2
        failed=1
    fi
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
    for option in $(help_texts "$program" | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u) --version; do
        if ! grep -Eq -- "$option([^a-z0-9-]|$)" <<<"$rendered"; then
            echo "FAIL: $program.1 does not describe $option" >&2
            failed=1
        fi
    done
done
exit $failed
