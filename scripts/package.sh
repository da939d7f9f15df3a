#!/usr/bin/env bash
# Builds the Debian package led-matrix_<version>_<arch>.deb with CPack in its own build
# tree (Debian's compiler and hardening flags, no tests) and prints its path on the
# last line.
#   scripts/package.sh [build-dir]      (default: build-package)
# Two builds of the same commit give the same bytes, whatever the build folder, the
# builder's umask and the time: every time stamp in the package is SOURCE_DATE_EPOCH (the
# time of the last commit, unless it is set already), the build folder's path is mapped
# away, and the umask is set here.
set -euo pipefail
# The modes of what CPack packs come from the umask of the build (a group-writable one
# would give every directory drwxrwxr-x); Debian's are those of umask 0022.
umask 0022
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/setup.sh"
install_dependencies test

build="$(realpath -m "${1:-$here/build-package}")"

# source_date_epoch: the time of the last commit; when the source tree is not a git
# checkout of its own (a release tarball), midnight UTC of the release date in
# CMakeLists.txt.
source_date_epoch() {
    local release
    if [ "$(git -C "$here" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$here" && pwd -P)" ]; then
        git -C "$here" log -1 --format=%ct
        return
    fi
    release="$(sed -n 's/^set(LED_RELEASE_DATE "\([0-9-]*\)")$/\1/p' "$here/CMakeLists.txt")"
    date -u -d "$release" +%s
}
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(source_date_epoch)}"
export SOURCE_DATE_EPOCH

# The build type "None" leaves the optimisation and debug flags to dpkg-buildflags, as
# Debian's own CMake packages do; CPack strips the binary. dpkg-buildflags maps the
# current folder to "." in file names the compiler records; the build folder is mapped
# too (GCC tries the later map first), so the binary's build id does not depend on it.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
prefix_map="-ffile-prefix-map=$build=."
cxxflags="$(cd "$here" && dpkg-buildflags --get CXXFLAGS) $(cd "$here" && dpkg-buildflags --get CPPFLAGS) $prefix_map"
ldflags="$(cd "$here" && dpkg-buildflags --get LDFLAGS)"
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
