#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [extra cmake args...]
# Unity builds keep a full build on a two-core machine to a few minutes; later
# arguments override the defaults here. OSTRELL_BUILD_TARGETS (space-separated)
# builds only those targets instead of everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
    -DOSTRELL_WERROR=ON "$@" >/dev/null
targets=()
read -r -a targets <<<"${OSTRELL_BUILD_TARGETS:-}"
if ((${#targets[@]} > 0)); then
    cmake --build "$dir" --target "${targets[@]}"
else
    cmake --build "$dir"
fi
