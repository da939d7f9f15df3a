#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (g++) in build-asan and runs the whole test suite headless.
# Any sanitizer report fails the test program that made it, so the suite fails.
#   scripts/sanitized_tests.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/setup.sh"
install_dependencies test

build="$here/build-asan"
configure_and_build "$build" -DCMAKE_CXX_COMPILER=g++ -DLED_SANITIZE=address,undefined \
    -DLED_BUILD_TESTS=ON -DLED_BUILD_BENCH=OFF -DLED_WERROR=ON

export QT_QPA_PLATFORM=offscreen
# A report ends the program with a non-zero status (plain exit, so that Qt Test's crash
# handler stays out of the way). Leaks are checked when each test program exits; stack
# use after return catches callbacks that outlive the test function they point into.
export ASAN_OPTIONS="halt_on_error=1:exitcode=1:detect_leaks=1:print_stacktrace=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="exitcode=1:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
