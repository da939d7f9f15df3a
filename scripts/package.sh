#!/usr/bin/env bash
# Builds the Debian package led-matrix_<version>_<arch>.deb with CPack in its own build
# tree (Debian's compiler and hardening flags, no tests) and prints its path on the
# last line.
#   scripts/package.sh [build-dir]      (default: build-package)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/setup.sh"
install_dependencies test

build="${1:-$here/build-package}"
# The build type "None" leaves the optimisation and debug flags to dpkg-buildflags, as
# Debian's own CMake packages do; CPack strips the binary.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
configure_and_build "$build" -DCMAKE_BUILD_TYPE=None -DLED_BUILD_TESTS=OFF \
    -DLED_BUILD_BENCH=OFF -DLED_FUZZ=OFF -DLED_SANITIZE= -DCMAKE_INSTALL_PREFIX=/usr \
    "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags"

rm -f "$build"/led-matrix_*.deb
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
    cat "$build/cpack.log" >&2
    echo "cpack failed" >&2
    exit 1
fi
debs=("$build"/led-matrix_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single .deb in $build" >&2; exit 1; }
echo "${debs[0]}"
