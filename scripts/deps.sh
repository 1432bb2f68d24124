#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev libexpat1-dev
  libtiff-dev libpng-dev libjpeg62-turbo-dev liblcms2-dev
  # fxhost carries a photograph's EXIF, XMP, IPTC and colour profile.
  libexiv2-dev
  libx11-dev xvfb xauth imagemagick xdotool
  # A small window manager that brings no fonts: the dialog walker runs
  # under it too.
  twm
  fonts-dejavu-core fonts-dejavu-extra
  # clang builds the sanitized tests; llvm brings llvm-symbolizer for
  # readable sanitizer stacks.
  clang libclang-rt-14-dev llvm
  # One formatter version for the whole tree (scripts/format.sh).
  clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
