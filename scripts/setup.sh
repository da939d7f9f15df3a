#!/usr/bin/env bash
# Installs what building, running and testing the program needs, then configures and
# builds it incrementally. Sourced by run.sh, test.sh and the scripts; usable on its own:
#   scripts/setup.sh [build-dir] [extra cmake arguments...]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian 12 packages, one list split by purpose. run.sh installs run_packages only;
# test.sh (and the scripts it calls) installs both lists.
#   run_packages:  build the program and run it: toolchain, CMake, Ninja, Qt 6 Widgets with
#                  its German strings, the fonts the window is designed with (metric twins),
#                  Qt's Wayland platform plugin, the X11 protocol headers.
#   test_packages: test, benchmark, fuzz, take screenshots, check and build the .deb.
run_packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-wayland
    fonts-liberation fonts-dejavu-core fontconfig
    # Qt's SVG icon engine: the scalable icon stays sharp at every size
    libqt6svg6
    # X11 protocol headers for the watch on the main window's native window
    libxcb1-dev
    # fontconfig's headers: the program loads the font configuration while the display opens
    libfontconfig-dev
)
test_packages=(
    # unit tests and benchmarks
    libgtest-dev libbenchmark-dev
    # sanitizers and fuzzing
    clang libclang-rt-14-dev llvm
    # display servers, window managers and desktop tools for the window and screenshot tests
    xvfb xauth xdotool x11-utils openbox twm weston wl-clipboard xclip xsel
    # a clipboard owner that does not answer and the cursor read over X (tests/x11)
    python3-xlib
    imagemagick gifsicle desktop-file-utils
    # the layout check of the C++ sources
    clang-format-14
    # the accessibility bus, a libatspi client and the screen reader for the AT-SPI stage
    dbus dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0 python3-pyatspi orca
    # the German locale the AT-SPI stage also runs under (Orca speaks German then)
    locales
    # packaging and its checks
    dpkg-dev fakeroot file lintian appstream
    # the icon theme's description, which the package check's icon probe looks the icon up in
    hicolor-icon-theme
)

missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            printf '%s\n' "$p"
        fi
    done
}

# install_dependencies [run|test]: installs what is missing of the run list, or of both
# lists (the default).
install_dependencies() {
    local purpose="${1:-test}" wanted=("${run_packages[@]}")
    case "$purpose" in
        run) ;;
        test) wanted+=("${test_packages[@]}") ;;
        *) echo "install_dependencies: unknown purpose '$purpose' (run or test)" >&2; exit 2 ;;
    esac
    if [ ! -r /etc/debian_version ] || ! command -v dpkg-query >/dev/null 2>&1; then
        cat >&2 <<TXT
This is not a Debian-based system, so nothing is installed automatically.
Install these yourself (names as on Debian 12), then run this command again:
  CMake 3.25+, Ninja, a C++20 compiler (g++ 12 or clang 14), Qt 6.4+ (Core, Gui, Widgets,
  Test, with moc and uic), the Qt 6 translations (qtbase_de.qm), the Liberation and
  DejaVu fonts, Qt's Wayland plugin; for the tests also GoogleTest, Google Benchmark,
  clang with libFuzzer, Xvfb, weston, ImageMagick, lintian and appstreamcli.
TXT
        command -v cmake >/dev/null 2>&1 || exit 1
        return 0
    fi
    local missing
    missing="$(missing_packages "${wanted[@]}")"
    if [ -z "$missing" ]; then
        [ "$purpose" = test ] && { ensure_locale de_DE.UTF-8 || echo "could not make the locale de_DE.UTF-8" >&2; }
        return 0
    fi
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
    [ "$purpose" = test ] && { ensure_locale de_DE.UTF-8 || echo "could not make the locale de_DE.UTF-8" >&2; }
    return 0
}

# ensure_locale NAME: makes the locale (as de_DE.UTF-8) where it is missing and the system's
# locale data is there; does nothing where it exists. Status 1 where it cannot be made.
ensure_locale() {
    local name="$1" normalized
    normalized="$(echo "${name}" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')"
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$normalized" && return 0
    command -v localedef >/dev/null 2>&1 || return 1
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo localedef -i "${name%%.*}" -c -f UTF-8 -A /usr/share/locale/locale.alias "$name" >/dev/null 2>&1
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$normalized"
}

configure_and_build() {
    local build_dir="$1"; shift
    local generator=()
    [ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S "$here" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    install_dependencies test
    configure_and_build "${1:-$here/build}" "${@:2}"
fi
