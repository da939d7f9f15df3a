#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (g++) in build-asan, with assert() and Q_ASSERT on, and runs
# the whole test suite headless. Any sanitizer report or failed assertion fails the test
# program that made it, so the suite fails.
#   scripts/sanitized_tests.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/setup.sh"
install_dependencies test

build="$here/build-asan"
configure_and_build "$build" -DCMAKE_CXX_COMPILER=g++ -DLED_SANITIZE=address,undefined \
    -DLED_BUILD_TESTS=ON -DLED_BUILD_BENCH=OFF -DLED_WERROR=ON -DLED_ASSERTIONS=ON

export QT_QPA_PLATFORM=offscreen
source "$here/scripts/sanitizer_options.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
