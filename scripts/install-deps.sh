#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6printsupport6 qt6-qpa-plugins libgl-dev
  libpcre2-dev libxml2-dev libxslt1-dev libexiv2-dev zlib1g-dev qt6-image-formats-plugins imagemagick
  xvfb xauth fonts-dejavu-core
  python3-dbf pgdbf libdbd-xbase-perl python3-pefile
  libgtest-dev libgmock-dev libbenchmark-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
