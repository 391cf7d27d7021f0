#!/usr/bin/env bash
# Installs every Debian package that building, running, testing and packaging Velmora
# needs. Idempotent and non-interactive; prints nothing and returns at once when
# everything is already there.
set -euo pipefail

# Real package names only: dpkg knows a package by its own name, never by a name
# another package provides (qt6-svg-dev provides libqt6svg6-dev, which is never
# reported as installed).
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libgl-dev
  qt6-qpa-plugins
  xvfb xauth trayer x11-utils openbox
  fonts-dejavu-core
  libical-dev python3-icalendar python3-dateutil poppler-utils
  libsodium-dev
  # Fontconfig, which the start warms before the window needs it.
  libfontconfig-dev
  qtkeychain-qt6-dev radicale openssl
  gdb xdotool dbus-daemon
  # perf: where the start-up's time goes (bench/start_first_window.cpp measures how much).
  linux-perf
  desktop-file-utils appstream dpkg-dev groff-base
  clang libclang-rt-14-dev python3
  # dpkg-shlibdeps (the package's dependencies) asks file(1) what each program is.
  file
  # The read-only, immutable and full-disk tests: unshare and mount, chattr and lsattr.
  util-linux mount e2fsprogs
  # The accessibility bus, through which screen readers see the window.
  at-spi2-core
  # scripts/save_crashpoints.py stops the program at each writing call and counts its syncs.
  strace
)

# One query for all of them.
declare -A installed=()
while read -r status name; do
  [ "$status" = "ii" ] && installed[$name]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
echo "setup: installing ${missing[*]}" >&2
# sudo drops the environment: the variable goes through env, on the command line.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
