#!/usr/bin/env bash
# Installs the packages the build needs, where they are missing (Debian).
# With --check it installs nothing and only tells, by its exit status, whether
# something is missing (1) or not (0).
set -euo pipefail
need=()
for pkg in g++ cmake make libgtest-dev libbenchmark-dev libsdl2-dev console-setup-linux tmux strace; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
if [ "${1:-}" = "--check" ]; then
  [ ${#need[@]} -eq 0 ]
  exit
fi
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
