#!/usr/bin/env bash
# Every program answers --version with "<name> <version>" and status 0, before
# anything else: with no display, outside any lab (ostrell-devsim would refuse
# to run here) and without touching the network.
#   version_test.sh BIN_DIR VERSION PROGRAM...
set -uo pipefail
bin=$1 version=$2
shift 2
failed=0
for program in "$@"; do
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/$program" --version 2>&1)
    status=$?
    if [[ $status -ne 0 || $output != "$program $version" ]]; then
        echo "FAIL: $program --version: status $status, output '$output'," \
            "expected '$program $version'" >&2
        failed=1
    fi
done
exit $failed
