#!/usr/bin/env bash
# Runs every benchmark program built from bench/ and prints its figures.
set -uo pipefail
BUILD_DIR="${1:-build}"
status=0
for b in "$BUILD_DIR"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "=== $(basename "$b") ==="
  ( cd "$BUILD_DIR/bench" && QT_QPA_PLATFORM=offscreen "./$(basename "$b")" ) || status=1
done
exit $status
