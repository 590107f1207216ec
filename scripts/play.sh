#!/usr/bin/env bash
# Builds the game and plays one part (1, 2 or 3; default 1) from the game directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
part=${1:-1}
case "$part" in 1|2|3) ;; *) echo "usage: scripts/play.sh [1|2|3]" >&2; exit 2 ;; esac
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
cd build/game
exec ./part"$part"
