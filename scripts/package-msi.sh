#!/usr/bin/env bash
# The Windows Installer package (.msi) from a Windows build tree that has the
# window, with Debian's wixl: the two programs stripped, as the NSIS installer
# installs them, described by dist/windows/ostrell.wxs. Prints its path last.
#   scripts/package-msi.sh [DIR]         (DIR: build-windows)
# The version is the project's (CMake's project version); OSTRELL_MSI_VERSION
# gives another, for testing an upgrade.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-build-windows}" && pwd)
defines_file=$dir/dist/windows/msi-defines.txt
[[ -f $defines_file ]] || {
    echo "package-msi: $dir has no package settings (built without the window or ImageMagick?)" >&2
    exit 1
}
command -v wixl >/dev/null || {
    echo "package-msi: wixl is missing (Debian package wixl)" >&2
    exit 1
}
declare -A define
while IFS='=' read -r key value; do
    [[ -n $key ]] && define[$key]=$value
done <"$defines_file"
version=${OSTRELL_MSI_VERSION:-${define[Version]}}

cmake --build "$dir" --target ostrell ostrell-cli
stage=$dir/package/msi-stage
rm -rf "$stage"
cmake --install "$dir" --component ostrell --prefix "$stage" --strip >/dev/null
cp "${define[Icon]}" "$stage/ostrell.ico"
msi=$dir/package/ostrell-$version-win64.msi
# wixl finds the files it packs only by paths relative to where it runs.
(cd "$stage" && wixl --arch x64 -o "$msi" \
    -D "Version=$version" -D "Port=${define[Port]}" -D "Manufacturer=${define[Manufacturer]}" \
    -D Icon=ostrell.ico -D BinDir=bin "$root/dist/windows/ostrell.wxs")
rm -rf "$stage"
echo "$msi"
