#!/usr/bin/env bash
# Sets up everything that is missing, builds incrementally and starts the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/scripts/setup.sh"
install_dependencies run
configure_and_build "$here/build" -DLED_BUILD_TESTS=OFF -DLED_BUILD_BENCH=OFF
exec "$here/build/app/led-matrix" "$@"
