#!/usr/bin/env bash
# Builds the Debian packages, checks them with lintian, installs them on this
# machine with apt, checks what a user would rely on, removes them and checks
# that nothing of them is left. Needs root; run by test-all.sh.
#   scripts/check-package.sh [BUILD_DIR]        (default: build-package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-package}")
readonly app_id=com.brenmoor.Ostrell packages=(ostrell ostrell-devsim ostrell-agent)

fail() {
    echo "check-package: $*" >&2
    exit 1
}

mapfile -t debs < <("$root/scripts/package.sh" "$dir" | grep '\.deb$')
((${#debs[@]} == ${#packages[@]})) || fail "expected ${#packages[@]} packages, got: ${debs[*]}"

echo "-- lintian"
lintian --fail-on error "${debs[@]}"

echo "-- install"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "${debs[@]}" >/dev/null
installed_files=$(dpkg-query -L "${packages[@]}")
version=$(dpkg-query -W -f='${Version}' ostrell)
version=${version%-*}

echo "-- installed files"
check() {
    local what=$1
    shift
    "$@" >/dev/null || fail "$what: '$*' failed"
    echo "ok: $what"
}
[[ $(ostrell-cli --version) == "ostrell-cli $version" ]] || fail "ostrell-cli --version: $(ostrell-cli --version)"
echo "ok: ostrell-cli --version"
[[ $(QT_QPA_PLATFORM=offscreen ostrell --version) == "ostrell $version" ]] || fail "ostrell --version"
echo "ok: ostrell --version (offscreen)"
[[ $(ostrell-devsim --version) == "ostrell-devsim $version" ]] || fail "ostrell-devsim --version"
echo "ok: ostrell-devsim --version"
[[ $(ostrell-agent --version) == "ostrell-agent $version" ]] || fail "ostrell-agent --version"
echo "ok: ostrell-agent --version"
for page in ostrell ostrell-cli ostrell-devsim ostrell-agent; do
    check "man -w $page" man -w "$page"
done
desktop=/usr/share/applications/$app_id.desktop
check "desktop entry" desktop-file-validate "$desktop"
check "AppStream metainfo" appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
for program in ostrell-cli ostrell-agent; do
    check "bash completion of $program loads by name" bash -c \
        "source /usr/share/bash-completion/bash_completion; _completion_loader $program
         complete -p $program"
done

# The agent's unit: where systemd looks, valid, and its sandbox as tight as
# it was made: systemd's exposure score is 1.1 of 10 (0 is tightest); the
# check allows up to 2.0 (threshold 20 on its 0-100 scale).
unit=/usr/lib/systemd/system/ostrell-agent@.service
[[ -f $unit ]] || fail "$unit is missing"
check "systemd-analyze verify $unit" systemd-analyze verify --man=no "$unit"
instance=$(mktemp -d)/ostrell-agent@check.service
cp "$unit" "$instance"
check "the agent's sandbox" systemd-analyze security --offline=yes --threshold=20 --no-pager "$instance"
rm -r "$(dirname "$instance")"

# The icon the menu entry names, looked up the way the freedesktop icon theme standard
# does: in each directory that hicolor's index.theme lists, under each data
# directory. Every installed size must be in a listed directory.
icon=$(sed -n 's/^Icon=//p' "$desktop")
theme_dirs=$(sed -n 's/^Directories=//p' /usr/share/icons/hicolor/index.theme | tr ',' '\n')
IFS=: read -ra data_dirs <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
found=0
for data_dir in "${data_dirs[@]}"; do
    for sub in $theme_dirs; do
        [[ -f $data_dir/icons/hicolor/$sub/$icon.png ]] && found=$((found + 1))
    done
done
shipped=$(grep -c "/icons/hicolor/.*/$icon\.png$" <<<"$installed_files")
((found > 0 && found == shipped)) || fail "icon $icon: $found of $shipped sizes in hicolor's directories"
echo "ok: icon $icon found in the theme ($found sizes)"

echo "-- remove"
apt-get purge -y -qq "${packages[@]}" >/dev/null
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
        fail "$package is still installed"
    fi
done
# Files must be gone; a directory may stay only when another package owns it.
while read -r path; do
    [[ -z $path || $path == /. ]] && continue
    if [[ -d $path && ! -L $path ]]; then
        dpkg-query -S "$path" >/dev/null 2>&1 || fail "directory left behind: $path"
    elif [[ -e $path || -L $path ]]; then
        fail "file left behind: $path"
    fi
done <<<"$installed_files"
echo "ok: nothing of ${packages[*]} is left"
