#!/usr/bin/env bash
# Builds the game and plays one part (1, 2 or 3; default 1) from the game directory.
# Only what playing needs is built (the parts, the scenes and the window module, not the
# tests). What installing and building print goes to build/play.log; it is shown only
# when they fail.
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-1}
case "$part" in 1|2|3) ;; *) echo "usage: scripts/play.sh [1|2|3]" >&2; exit 2 ;; esac
mkdir -p build
log=build/play.log
stamp=build/.play-built

# Something to install or to build: a package missing, no build yet, a staged program
# gone, or a source changed since the last build for play.
something_to_do() {
  bash scripts/setup.sh --check || return 0
  [ -f "$stamp" ] && [ -f build/CMakeCache.txt ] || return 0
  local f
  for f in build/game/part1 build/game/part2 build/game/part3 build/game/DATA/INTRO1; do
    [ -e "$f" ] || return 0
  done
  [ -n "$(find CMakeLists.txt adventure platform cutscenes scripts -newer "$stamp" -print -quit)" ]
}
if something_to_do; then
  echo "Building the game (the first time takes a minute or two)..."
fi
if ! { bash scripts/setup.sh &&
       cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j"$(nproc)" --target kest_game; } >"$log" 2>&1 </dev/null; then
  echo "The build failed. What went wrong:" >&2
  # The errors, or else the end of what was printed.
  errors="error|^E: "
  if grep -q -i -E "$errors" "$log"; then
    grep -i -E -A3 "$errors" "$log" | head -n 40 >&2 || true
  else
    tail -n 30 "$log" >&2
  fi
  echo "(everything it printed is in $log)" >&2
  exit 1
fi
touch "$stamp"
cd build/game
exec ./part"$part"
