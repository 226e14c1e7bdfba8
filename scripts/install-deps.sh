#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the lab and the GUI need.
# Idempotent: when everything is present it installs nothing and says so.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev
    libgtest-dev libgmock-dev
    iproute2 procps
    nftables # lab tests: a firewall rule that refuses the command datagrams
    nlohmann-json3-dev # the simulator, the plan reader, the sites' command reader, the tests
    # Sites: Eclipse Paho's MQTT 5 client (C++ and C) for ostrell-agent, the
    # Mosquitto broker and its clients for the lab tests, openssl for
    # scripts/site-certs.sh
    libpaho-mqttpp-dev libpaho-mqtt-dev mosquitto mosquitto-clients openssl
    # The window's console keeps a key's passphrase in the desktop's secret store
    qtkeychain-qt6-dev
    clang-14 libclang-rt-14-dev # the fuzz targets (scripts/fuzz.sh) and their FuzzedDataProvider.h
    xvfb xauth x11-apps x11-utils xdotool imagemagick fonts-noto-cjk fonts-dejavu-core
    # The window's labels read through AT-SPI as a screen reader reads them
    dbus-bin at-spi2-core python3-pyatspi
    # Debian packages and the files installed beside the programs
    dpkg-dev lintian desktop-file-utils appstream man-db bash-completion
    # The Windows build and its tests: mingw-w64, GoogleTest's sources to
    # build for it, Wine to run the .exe files.
    g++-mingw-w64-x86-64-posix googletest wine64
    # The Windows installer (CPack's NSIS generator). The static Qt for the
    # Windows window is built from Debian's qt6-base source with dpkg-dev's
    # dpkg-source, against qt6-base-dev's host tools (listed above).
    nsis
    # The Windows Installer package (.msi) beside it, and its checks.
    wixl msitools
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
    echo "install-deps: all packages present"
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: missing packages (${missing[*]}); run as root" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
