#!/usr/bin/env bash
# Installs everything the build, the tests and the dev service need on Debian 12. Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-websockets-dev
  qt6-multimedia-dev qt6-webengine-dev qt6-httpserver-dev qt6-networkauth-dev qt6-qpa-plugins libgl1-mesa-dev
  qt6-translations-l10n
  qtkeychain-qt6-dev zlib1g-dev libbrotli-dev libssl-dev openssl
  libbenchmark-dev libgtest-dev
  xvfb xauth imagemagick
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-tools yt-dlp
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64

)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The machine image ships Node.js and npm; Debian's only where they are missing.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Node packages, pinned by their lock files.
while IFS= read -r lock; do
  dir=$(dirname "$lock")
  if [ ! -d "$dir/node_modules" ] || [ "$lock" -nt "$dir/node_modules/.package-lock.json" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund)
  fi
done < <(find . -name package-lock.json -not -path '*/node_modules/*' -not -path './build*')

# The update key pair of the dev service (DSA); the program carries its public half by default.
# The private key stays in .dev-run, which git ignores.
if [ ! -f .dev-run/update_key.pem ]; then
  mkdir -p .dev-run
  openssl genpkey -genparam -algorithm DSA -pkeyopt dsa_paramgen_bits:2048 -out .dev-run/update_key_params.pem
  openssl genpkey -paramfile .dev-run/update_key_params.pem -out .dev-run/update_key.pem
  openssl pkey -in .dev-run/update_key.pem -pubout -out .dev-run/update_key_public.pem
  rm -f .dev-run/update_key_params.pem
fi
