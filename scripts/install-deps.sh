#!/usr/bin/env bash
# Installs every Debian package that building and testing Tabulon needs.
# Idempotent: when everything is present it prints nothing and exits 0.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6svg6
  libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins
  libpugixml-dev libqrencode-dev libxlsxwriter-dev zlib1g-dev
  qtkeychain-qt6-dev
  curl ca-certificates
  python3 clang-format
  libxml2-utils time
  zbar-tools poppler-utils
  xvfb xauth openbox
  clang libclang-rt-14-dev
  chromium fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
