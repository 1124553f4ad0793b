#!/usr/bin/env bash
# Measures what a clean build costs: configures a fresh build folder, builds everything with the
# compiler cache off, and prints the CPU seconds (user + system) and the wall time it took.
# Usage: scripts/measure-build-cpu.sh [extra cmake options...]
# CPU time barely depends on the number of cores; divide it by the cores of a machine to
# estimate its clean build there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(mktemp -d "${TMPDIR:-/tmp}/tallora-build-XXXXXX")
trap 'rm -rf "$build"' EXIT
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
export CCACHE_DISABLE=1
start=$(date +%s)
TIMEFORMAT='%U %S'
cpu=$( { time cmake --build "$build" >/dev/null; } 2>&1 | tail -n 1)
end=$(date +%s)
awk -v cpu="$cpu" -v wall="$((end - start))" -v cores="$(nproc)" 'BEGIN {
  split(cpu, t, " ")
  printf "clean build: %.0f CPU seconds (user %.0f, system %.0f), %d s wall on %d cores\n", t[1] + t[2], t[1], t[2], wall, cores
}'
