#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/.
#   scripts/setup.sh           what the program needs: its build packages, and the programs only
#                              (tasks, tasks-cli, tasks-cli-sync); run.sh
#   scripts/setup.sh --tests   also the test tools, and every target (tests, benchmarks); test.sh
set -euo pipefail

tests=0
[ "${1:-}" = "--tests" ] && tests=1

# What building and running the program takes.
PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev qt6-l10n-tools qt6-translations-l10n
    libsqlite3-dev libical-dev zlib1g-dev libssl-dev libboost-stacktrace-dev libunwind-dev libarchive-dev
    qtkeychain-qt6-dev
)
# What the tests, the benchmarks and the fuzz harnesses take besides.
TEST_PACKAGES=(
    libbenchmark-dev xvfb xauth xdotool imagemagick openssl curl python3
    desktop-file-utils dpkg-dev file time lintian appstream
    radicale apache2-utils
    clang libclang-rt-14-dev # the fuzz harnesses (scripts/fuzz.sh)
    ripgrep                  # the peer of tasks-cli search in bench/compare.sh
    taskwarrior              # the peer of tasks-cli list, add and import in bench/compare.sh
    vdirsyncer xandikos      # the peer of tasks-cli sync, and a second server, in bench/compare_sync.py
    python3-pyatspi at-spi2-core dbus-daemon # the accessibility check (tests/a11y)
)
[ $tests -eq 1 ] && PACKAGES+=("${TEST_PACKAGES[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $tests -eq 1 ]; then
    cmake --build "$root/build" -j "$(nproc)"
else
    cmake --build "$root/build" -j "$(nproc)" --target tasks tasks-cli tasks-cli-sync
fi
