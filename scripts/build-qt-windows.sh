#!/usr/bin/env bash
# Builds the static Qt for Windows that ostrell.exe links, from Debian's own
# qt6-base source, with the project's mingw-w64 toolchain:
#   scripts/build-qt-windows.sh            build when missing; prints the prefix
#   scripts/build-qt-windows.sh --prefix   only prints where it is (or would be)
# The result lives outside the clone, in a folder named by the Qt version and a
# hash of everything that shapes the build (the source package's version, the
# configure options, the compiler, the toolchain file):
#   ${OSTRELL_QT_CACHE:-/var/cache/ostrell}/qt-6.4.2-mingw-static-<hash>
# It counts as present only with its stamp file, written last; a build that
# stopped half-way resumes from its build tree. The host tools (moc, rcc, uic)
# are Debian's Qt of the same version (QT_HOST_PATH). Takes about 40 minutes of
# two cores once; run it under `nice -n 19` on a shared machine. Needs root
# (apt and /var/cache) unless the cache is already there.
#
# A ready archive of that folder is taken first when there is one: the folder
# ${OSTRELL_QT_ARCHIVES:-<clone>/../shared/qt-windows} holding
# qt-6.4.2-mingw-static-<hash>.tar.xz (the cache folder packed with tar -cJf)
# and its .sha256 beside it. Only the archive of this very key is taken, and
# only when its checksum matches; otherwise the script goes on as above.
#   scripts/build-qt-windows.sh --restore  take the archive when missing, never
#                                          build; prints the prefix when present
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/toolchain-mingw64.cmake
cache=${OSTRELL_QT_CACHE:-/var/cache/ostrell}
stamp_name=ostrell-qt-complete

# The host tools and the Windows libraries must be one Qt version.
deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${deb_version%%[+-]*}

# Core, Gui and Widgets (and Test for the window's tests) only. Every
# third-party library is Qt's bundled copy, so nothing but system DLLs is
# needed beside the program. The tablet feature is off because Debian's source
# leaves out its Wacom header; OpenGL stays on (loaded from opengl32 at run
# time) because the Windows platform plugin of this version does not compile
# without it. Direct2D stays on as well: Gui compiles its DirectWrite font
# database only with it, and the Windows platform plugin needs that database
# (switched off, ostrell.exe does not link).
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DINPUT_opengl=dynamic
    -DFEATURE_tabletevent=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF
    -DFEATURE_system_textmarkdownreader=OFF
)
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
# Comments in the toolchain file do not change the build.
hash=$({
    echo "$deb_version"
    printf '%s\n' "${options[@]}"
    echo "$compiler"
    grep -v '^[[:space:]]*#' "$toolchain"
} | sha256sum | cut -c 1-12)
prefix=$cache/qt-$qt_version-mingw-static-$hash

mode=${1:-build}
if [[ $mode == --prefix ]]; then
    echo "$prefix"
    exit 0
fi
if [[ -f $prefix/$stamp_name ]]; then
    echo "build-qt-windows: present in $prefix" >&2
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
# One build per folder at a time (CI and a developer may start together).
exec 9>"$cache/qt-$qt_version-mingw-static-$hash.lock"
flock 9
if [[ -f $prefix/$stamp_name ]]; then
    echo "$prefix"
    exit 0
fi

# The ready archive of this key: checked, then unpacked beside the cache folder
# and moved into place whole, so a stopped unpack leaves no half folder behind.
restore_archive() {
    local archives=${OSTRELL_QT_ARCHIVES:-$root/../shared/qt-windows}
    local name=${prefix##*/}
    local archive=$archives/$name.tar.xz
    [[ -f $archive ]] || {
        echo "build-qt-windows: no archive $name.tar.xz in $archives" >&2
        return 1
    }
    local want have
    want=$(cut -d ' ' -f 1 "$archive.sha256" 2>/dev/null) || want=
    have=$(sha256sum "$archive" | cut -d ' ' -f 1)
    if [[ -z $want || $want != "$have" ]]; then
        echo "build-qt-windows: $archive does not match its .sha256; not taken" >&2
        return 1
    fi
    local unpack=$cache/unpack-$hash
    rm -rf "$unpack"
    mkdir -p "$unpack"
    if ! tar -xJf "$archive" -C "$unpack" || [[ ! -f $unpack/$name/$stamp_name ]]; then
        echo "build-qt-windows: $archive does not unpack to a complete $name" >&2
        rm -rf "$unpack"
        return 1
    fi
    rm -rf "$prefix"
    mv "$unpack/$name" "$prefix"
    rmdir "$unpack"
    echo "build-qt-windows: restored $prefix from $archive" >&2
}
if restore_archive; then
    echo "$prefix"
    exit 0
fi
if [[ $mode == --restore ]]; then
    exit 1
fi

work=$cache/work-$hash
src_list=/etc/apt/sources.list.d/ostrell-qt-source.sources
lists=$work/apt-lists

# The deb-src entries: the machine's own Debian "deb" entries (one-line and
# deb822 lists alike), same mirrors, suites, components and keyrings.
write_source_list() {
    local f
    {
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [[ -f $f ]] || continue
            # deb [options] URI suite components -> a deb822 stanza.
            awk '$1 == "deb" && /debian/ {
                    i = 2; opts = ""
                    if ($2 ~ /^\[/) {
                        while ($i !~ /\]$/) { opts = opts " " $i; i++ }
                        opts = opts " " $i; i++
                    }
                    signed = ""
                    if (match(opts, /signed-by=[^] ]+/))
                        signed = substr(opts, RSTART + 10, RLENGTH - 10)
                    printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
                    for (j = i + 2; j <= NF; j++) printf " %s", $j
                    printf "\n"
                    if (signed != "") printf "Signed-By: %s\n", signed
                    printf "\n"
                }' "$f"
        done
        for f in /etc/apt/sources.list.d/*.sources; do
            [[ -f $f && $f != "$src_list" ]] || continue
            # Stanzas are separated by blank lines; keep Debian's "deb" ones.
            awk 'BEGIN { RS = "" }
                 /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ && /URIs:[^\n]*debian/ &&
                 !/(^|\n)Enabled: *no/ {
                     out = ""
                     n = split($0, lines, "\n")
                     for (k = 1; k <= n; k++) {
                         if (lines[k] ~ /^#/) continue
                         if (lines[k] ~ /^Types:/) lines[k] = "Types: deb-src"
                         out = out lines[k] "\n"
                     }
                     printf "%s\n", out
                 }' "$f"
        done
    } >"$src_list"
    if ! grep -q '^Types: deb-src' "$src_list"; then
        echo "build-qt-windows: no Debian entry in the machine's apt sources" >&2
        return 1
    fi
}

fetch_source() {
    rm -rf "$work/source"
    mkdir -p "$work/source" "$lists/partial"
    # apt downloads as its own unprivileged user.
    chown -R _apt "$lists" "$work/source" 2>/dev/null || true
    trap 'rm -f "$src_list"' EXIT
    write_source_list
    # Only this list, into a private state folder: the machine's own package
    # lists stay as they are.
    local apt_opts=(-o "Dir::Etc::sourcelist=$src_list" -o Dir::Etc::sourceparts=-
        -o "Dir::State::Lists=$lists" -o APT::Get::List-Cleanup=0)
    apt-get "${apt_opts[@]}" update -qq
    (cd "$work/source" && apt-get "${apt_opts[@]}" source --download-only -qq "qt6-base=$deb_version")
    rm -f "$src_list"
    trap - EXIT
    # dpkg-source checks every file against the .dsc's checksums before it
    # unpacks (and applies Debian's patches).
    local dsc
    dsc=$(echo "$work/source"/qt6-base_*.dsc)
    dpkg-source -x "$dsc" "$work/source/qtbase"
}

start=$(date +%s)
if [[ ! -f $work/build/build.ninja ]]; then
    fetch_source
    rm -rf "$work/build" "$prefix"
    mkdir -p "$prefix"
    # The installed Qt refers to its toolchain file: keep a copy beside it.
    cp "$toolchain" "$prefix/toolchain-mingw64.cmake"
    cmake -S "$work/source/qtbase" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain-mingw64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${options[@]}"
fi
cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build" >/dev/null
printf 'qt6-base %s\nbuilt in %s s\n' "$deb_version" "$(($(date +%s) - start))" >"$prefix/$stamp_name"
rm -rf "$work"
echo "build-qt-windows: built into $prefix in $(($(date +%s) - start)) s" >&2
echo "$prefix"
