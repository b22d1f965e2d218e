#!/usr/bin/env bash
# Runs every benchmark program built from bench/ and prints its figures.
set -uo pipefail
BUILD_DIR="${1:-build}"
status=0
# Only the benchmarks the build defines (bench/benchmarks.txt, written at configure time).
while read -r name; do
  [ -n "$name" ] || continue
  b="$BUILD_DIR/bench/$name"
  [ -f "$b" ] && [ -x "$b" ] || { echo "=== $name: not built ==="; status=1; continue; }
  echo "=== $(basename "$b") ==="
  ( cd "$BUILD_DIR/bench" && QT_QPA_PLATFORM=offscreen "./$(basename "$b")" < /dev/null ) || status=1
done < "$BUILD_DIR/bench/benchmarks.txt"
exit $status
