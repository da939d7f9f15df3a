#!/usr/bin/env bash
# Installs what building, running and testing the program needs, then configures and
# builds it incrementally. Sourced by run.sh and test.sh; usable on its own:
#   scripts/setup.sh [build-dir] [extra cmake arguments...]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian 12 packages: toolchain, Qt 6 Widgets with its German strings, test and benchmark
# libraries, the fonts the window is designed with (metric twins), and the tools the
# screenshot, fuzzing and install checks use.
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    libgtest-dev libbenchmark-dev
    fonts-liberation fonts-dejavu-core fontconfig
    clang libclang-rt-14-dev llvm
    xvfb xauth imagemagick desktop-file-utils
)

missing_packages() {
    local p
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            printf '%s\n' "$p"
        fi
    done
}

install_dependencies() {
    if [ ! -r /etc/debian_version ] || ! command -v dpkg-query >/dev/null 2>&1; then
        cat >&2 <<TXT
This is not a Debian-based system, so nothing is installed automatically.
Install these yourself (names as on Debian 12), then run this command again:
  CMake 3.25+, Ninja, a C++20 compiler (g++ 12 or clang 14), Qt 6.4+ (Core, Gui, Widgets,
  Test, with moc and uic), GoogleTest, Google Benchmark, the Qt 6 translations
  (qtbase_de.qm), the Liberation and DejaVu fonts; for the screenshot script Xvfb and
  ImageMagick.
TXT
        command -v cmake >/dev/null 2>&1 || exit 1
        return 0
    fi
    local missing
    missing="$(missing_packages)"
    [ -z "$missing" ] && return 0
    echo "Installing missing packages: $(echo $missing)"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "Not root and no sudo: install these packages as root: $(echo $missing)" >&2
            exit 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    # shellcheck disable=SC2086
    $sudo apt-get install -y -q --no-install-recommends $missing
}

configure_and_build() {
    local build_dir="$1"; shift
    local generator=()
    [ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S "$here" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    install_dependencies
    configure_and_build "${1:-$here/build}" "${@:2}"
fi
