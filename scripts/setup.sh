#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Sourced by the two
# commands of the README: ./pelvanox installs what building and running the editor needs,
# ./run-tests that and what the tests need besides.
set -euo pipefail

pelvanox_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libspng-dev libsquish-dev)

# GoogleTest; zlib, which writes the tests' own PNG files; nettle, the SHA-256 of the IMG fixtures'
# manifest; Google Benchmark; clang with its libFuzzer runtime for the fuzz targets, and llvm's
# symbolizer for the stacks of what they find; the desktop's own tools, which the install and
# association tests run (desktop-file-validate, update-mime-database, xdg-mime and the mimetype tool it
# asks, gio); appstreamcli, which checks the AppStream metainfo; ImageMagick, another writer and reader of TGA and DDS files;
# groff, which checks txdtool's manual page.
pelvanox_test_packages=(libgtest-dev libgmock-dev zlib1g-dev nettle-dev libbenchmark-dev clang libclang-rt-dev llvm
  desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin appstream imagemagick groff-base)

pelvanox_install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds into $1 with the extra CMake arguments that follow.
pelvanox_build() {
  local dir=$1
  shift
  cmake -S "$PELVANOX_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}
