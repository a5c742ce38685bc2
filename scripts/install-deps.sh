#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need, and
# nginx, which only the download benchmark runs as a stock story host (the
# app needs nothing of it; the benchmark skips that host without it).
# Runs as root directly, through sudo otherwise; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libcairo2-dev libpango1.0-dev fontconfig
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev curl ca-certificates
  libssl-dev
  nlohmann-json3-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libturbojpeg0-dev libpng-dev
  libzip-dev zip
  libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comic-neue fonts-dejavu-core
  xvfb xauth
  espeak-ng lame ffmpeg
  valgrind
  nginx
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
