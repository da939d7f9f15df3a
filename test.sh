#!/usr/bin/env bash
# Sets up everything that is missing, checks the layout of the C++ sources, builds and runs
# the whole test suite headless, then the same suite under ASan, LeakSanitizer and UBSan,
# then the program on a real X server, then the program on the accessibility bus with Orca,
# then bounded fuzzing runs of the text pipeline and of the memo, then builds the Debian
# package and checks it, then runs the program on a Wayland compositor. Every stage runs;
# the script fails when any of them failed.
#   ./test.sh           all stages
#   ./test.sh --quick   the layout check and the normal test suite only
# LED_DISPLAY_FIRST=N keeps the virtual X servers of the display stages to displays :N and up.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

quick=false
case "${1:-}" in
    "") ;;
    --quick) quick=true ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

source "$here/scripts/setup.sh"
install_dependencies test

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
export QT_QPA_PLATFORM=offscreen

failed=()
header() { printf '\n======== %s ========\n' "$1"; }
finish() {
    local name="$1" status="$2" started="$3"
    local took=$(( $(date +%s) - started ))
    if [ "$status" -eq 0 ]; then
        echo "======== $name: ok (${took} s)"
    else
        echo "======== $name: FAILED (${took} s)"
        failed+=("$name")
    fi
}

normal_suite() {
    configure_and_build "$here/build-test" -DLED_WERROR=$werror -DLED_BUILD_TESTS=ON \
        -DLED_BUILD_BENCH=ON -DLED_ASSERTIONS=ON \
    && ctest --test-dir "$here/build-test" --output-on-failure --parallel "$(nproc)"
}

# Builds the .deb twice, each time in a fresh build tree (its path is the last line of
# package.sh), the second time under umask 0002 (a builder whose group may write), checks
# that the two have the same bytes, then checks the package.
debian_package() {
    local dir debs=() mask
    for dir in "$here/build-package" "$here/build-package-again"; do
        mask="$(umask)"
        [ "$dir" = "$here/build-package-again" ] && mask=0002
        rm -rf "$dir" && mkdir -p "$dir" || return 1
        (umask "$mask" && bash "$here/scripts/package.sh" "$dir") | tee "$dir/package.log" || return 1
        debs+=("$(tail -n 1 "$dir/package.log")")
    done
    bash "$here/tests/package/compare_packages.sh" "${debs[@]}" || return 1
    bash "$here/tests/package/check_package.sh" "${debs[0]}"
}

header "Layout of the C++ sources (scripts/format_check.sh)"
started=$(date +%s); status=0
bash "$here/scripts/format_check.sh" || status=$?
finish "source layout" "$status" "$started"

header "Stage 1: test suite (build-test)"
started=$(date +%s); status=0
normal_suite || status=$?
finish "test suite" "$status" "$started"

if ! $quick; then
    header "Stage 2: test suite under ASan, LSan and UBSan (build-asan)"
    started=$(date +%s); status=0
    bash "$here/scripts/sanitized_tests.sh" || status=$?
    finish "sanitized test suite" "$status" "$started"

    header "Stage 3: the program on a real X server (Xvfb, openbox, twm)"
    started=$(date +%s); status=0
    sanitized=""
    [ -x "$here/build-asan/app/led-matrix" ] && sanitized="$here/build-asan"
    bash "$here/scripts/x11_tests.sh" "$here/build-test" $sanitized || status=$?
    finish "real X server" "$status" "$started"

    header "Stage 3b: the program on the accessibility bus (AT-SPI, Orca, build-test)"
    started=$(date +%s); status=0
    bash "$here/scripts/atspi_tests.sh" "$here/build-test" || status=$?
    finish "accessibility bus" "$status" "$started"

    header "Stage 4: fuzzing the text pipeline and the memo (build-fuzz)"
    started=$(date +%s); status=0
    bash "$here/scripts/fuzz.sh" || status=$?
    finish "fuzzing" "$status" "$started"

    header "Stage 5: Debian package (build-package)"
    started=$(date +%s); status=0
    debian_package || status=$?
    finish "Debian package" "$status" "$started"

    header "Stage 6: the program on a Wayland compositor (weston, build-test)"
    started=$(date +%s); status=0
    bash "$here/scripts/wayland_tests.sh" "$here/build-test/app/led-matrix" || status=$?
    finish "Wayland checks" "$status" "$started"
fi

if [ "${#failed[@]}" -ne 0 ]; then
    printf 'Failed stages: %s\n' "${failed[*]}"
    exit 1
fi
echo "All stages ok."
