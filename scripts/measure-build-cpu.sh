#!/usr/bin/env bash
# Measures what a clean build costs: configures a fresh build folder, builds everything with the
# compiler cache off, and prints the CPU seconds (user + system) and the wall time it took.
# Usage: scripts/measure-build-cpu.sh [--jobs N] [--by-target] [--keep DIR] [extra cmake options...]
#   --jobs N     build with N parallel jobs (default: Ninja's choice); CPU time hardly depends on it
#   --by-target  time every compile, link and moc run, and print the CPU seconds by target, by kind
#                of step, and the slowest translation units (the log stays in the build folder),
#                and the symbols each shared library exports (scripts/exported-symbols.sh)
#   --keep DIR   build in DIR (made afresh, kept afterwards, with the build's output in
#                build-output.log) instead of a temporary folder
# CPU time barely depends on the number of cores; divide it by the cores of a machine to
# estimate its clean build there. A busy machine inflates it (shared cores and caches): the
# load average before and after is printed beside the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=()
by_target=false
keep=
while [[ $# -gt 0 ]]; do
  case $1 in
    --jobs) jobs=(-j "$2"); shift 2 ;;
    --by-target) by_target=true; shift ;;
    --keep) keep=$2; shift 2 ;;
    *) break ;;
  esac
done
if [[ -n $keep ]]; then
  rm -rf "$keep"
  mkdir -p "$keep"
  build=$(cd "$keep" && pwd)
else
  build=$(mktemp -d "${TMPDIR:-/tmp}/tallora-build-XXXXXX")
  trap 'rm -rf "$build"' EXIT
fi
log="$build/build-cpu.log"
# A build without a compiler cache: precompiled headers as a fresh machine or CI builds them,
# even where a shared cache turns them off by default (cmake/TalloraPch.cmake).
options=(-DORV_PRECOMPILED_HEADERS=ON)
if $by_target; then
  options+=("-DORV_BUILD_CPU_LOG=$log")
fi
cmake -S . -B "$build" -G Ninja "${options[@]}" "$@" >/dev/null
export CCACHE_DISABLE=1
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date +%s)
TIMEFORMAT='%U %S'
if ! cpu=$( { time cmake --build "$build" "${jobs[@]}" >"$build/build-output.log"; } 2>&1 | tail -n 1); then
  echo "The build failed; its last lines:" >&2
  tail -n 30 "$build/build-output.log" >&2
  exit 1
fi
end=$(date +%s)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
awk -v cpu="$cpu" -v wall="$((end - start))" -v cores="$(nproc)" -v before="$load_before" -v after="$load_after" 'BEGIN {
  split(cpu, t, " ")
  printf "clean build: %.0f CPU seconds (user %.0f, system %.0f), %d s wall on %d cores\n", t[1] + t[2], t[1], t[2], wall, cores
  printf "load average before: %s, after: %s\n", before, after
}'
if $by_target; then
  scripts/build-cpu-table.sh "$log" "$build" "$cpu"
  scripts/exported-symbols.sh "$build"
fi
