#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [extra cmake args...]
# Unity builds keep a full build on a two-core machine to a few minutes; later
# arguments override the defaults here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
    -DOSTRELL_WERROR=ON "$@" >/dev/null
cmake --build "$dir"
