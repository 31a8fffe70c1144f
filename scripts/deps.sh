#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Packages that are already installed are skipped; nothing is installed when
# everything is there. Runs apt-get directly as root and through sudo otherwise.
#
#   scripts/deps.sh [--tests] [package...]
#
# Without --tests, what building and running the program with Qt 5 needs.
set -euo pipefail

K5206_PACKAGES=(
    g++ cmake make pkg-config git ninja-build
    qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev libqt5sql5-sqlite libsqlite3-dev
    libhidapi-dev libxlsxwriter-dev zlib1g-dev
)

# The tests' own needs: the fuzzers' compiler, the independent readers of
# exported files, the benchmarks' comparison chart, and Qt 6, which the
# tests build the program with a second time.
K5206_TEST_PACKAGES=(
    clang libclang-rt-14-dev
    python3 python3-openpyxl poppler-utils
    libqcustomplot-dev
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite
)

if [ "${1:-}" = "--tests" ]; then
    shift
    K5206_PACKAGES+=("${K5206_TEST_PACKAGES[@]}")
fi

missing=()
for p in "${K5206_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
