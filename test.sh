#!/usr/bin/env bash
# Sets up everything that is missing, builds and runs the whole test suite headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/scripts/setup.sh"
install_dependencies

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

export QT_QPA_PLATFORM=offscreen
configure_and_build "$here/build-test" -DLED_WERROR=$werror -DLED_BUILD_TESTS=ON -DLED_BUILD_BENCH=ON
ctest --test-dir "$here/build-test" --output-on-failure --parallel "$(nproc)"
