#!/usr/bin/env bash
# Builds the libFuzzer targets in their own folder and runs them.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
#
# TARGET is a target name (e.g. ofx_fuzzer; `scripts/fuzz.sh list` lists them), several joined
# by commas, or "all" (the default); each runs for SECONDS (default 300). The build is clang with
# -fsanitize=fuzzer,address,undefined in build-fuzz/ (ORV_FUZZ_BUILD_DIR), -j 6 (ORV_FUZZ_JOBS);
# with ORV_FUZZ_PARALLEL=n up to n targets run at once (at most 6).
#
# A run counts as failed on a crash or sanitizer report (leaks included), an input that takes
# longer than ORV_FUZZ_TIMEOUT seconds (1), or memory that grows by more than ORV_FUZZ_RSS_MB MiB
# (256) over what the target holds once its corpus is loaded. What it found:
# - inputs that crashed, hung or ran out of memory: in fuzz/<topic>/found/ (mend the reader, then
#   move the input to fuzz/<topic>/seeds/ so that the CTest replay keeps it mended);
# - inputs that reached new code: kept in build-fuzz/corpus/<target>/, where the next run starts;
#   with ORV_FUZZ_KEEP_SEEDS=1 those that add coverage to the checked-in seeds are merged into
#   fuzz/<topic>/seeds/ as well.
# The figures of each run (executions, coverage edges, features, corpus) go to
# build-fuzz/fuzz-results.tsv and are printed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-all}"
seconds="${2:-300}"
build="${ORV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${ORV_FUZZ_JOBS:-6}"
parallel="${ORV_FUZZ_PARALLEL:-1}"
timeout_seconds="${ORV_FUZZ_TIMEOUT:-1}"
rss_mb="${ORV_FUZZ_RSS_MB:-256}"
if (( parallel > 6 )); then parallel=6; fi

if [[ ! -f "$build/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-g -fno-sanitize-recover=undefined" -DCMAKE_C_FLAGS="-g -fno-sanitize-recover=undefined" \
    -DORV_BUILD_FUZZERS=ON -DORV_SANITIZE=address,undefined -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCHMARKS=OFF >/dev/null
else
  cmake "$build" >/dev/null
fi
manifest="$build/fuzz-targets.tsv"
mapfile -t all_targets < <(cut -f1 "$manifest")
if [[ "$target" == "list" ]]; then
  printf '%s\n' "${all_targets[@]}"
  exit 0
fi
if [[ "$target" == "all" ]]; then
  targets=("${all_targets[@]}")
else
  IFS=',' read -r -a targets <<<"$target"
  for name in "${targets[@]}"; do
    grep -q "^$name	" "$manifest" || { echo "No fuzz target $name (scripts/fuzz.sh list)" >&2; exit 2; }
  done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Leaks are findings of the keyed unarchiver's target (shared-pointer cycles); a small quarantine
# keeps the sanitizer's own memory out of the memory bound.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=20:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

# Runs one target; its log is build-fuzz/logs/<target>.log.
run_one() {
  local name="$1" line folder dictionary seeds corpus staged found log
  line="$(grep "^$name	" "$manifest")"
  folder="$(cut -f2 <<<"$line")"
  dictionary="$(cut -f3 <<<"$line")"
  IFS=';' read -r -a seeds <<<"$(cut -f4 <<<"$line")"
  corpus="$build/corpus/$name"
  staged="$build/seed-files/$name"
  found="$folder/found"
  log="$build/logs/$name.log"
  mkdir -p "$corpus" "$staged" "$found" "$build/logs"
  # libFuzzer reads folders: seed files named one by one are staged into one.
  local folders=()
  for seed in "${seeds[@]}"; do
    if [[ -d "$seed" ]]; then folders+=("$seed"); elif [[ -f "$seed" ]]; then cp -f "$seed" "$staged/"; fi
  done
  # The memory bound is on growth: the target's memory once its corpus is loaded (libraries,
  # sanitizer shadow, the fuzzer's own tables), plus ORV_FUZZ_RSS_MB. One allocation larger than
  # ORV_FUZZ_RSS_MB fails at once.
  local baseline
  baseline="$("$build/fuzz-bin/$name" -runs=0 -close_fd_mask=1 "$corpus" "$staged" "${folders[@]}" 2>&1 \
              | grep -oE 'INITED.* rss: [0-9]+Mb' | grep -oE '[0-9]+Mb$' | tr -d 'Mb' || true)"
  local options=(-max_total_time="$seconds" -timeout="$timeout_seconds" -rss_limit_mb="$(( ${baseline:-0} + rss_mb ))"
                 -malloc_limit_mb="$rss_mb" -artifact_prefix="$found/" -print_final_stats=1 -close_fd_mask=1)
  [[ -n "$dictionary" ]] && options+=(-dict="$dictionary")
  local status=0
  "$build/fuzz-bin/$name" "${options[@]}" "$corpus" "$staged" "${folders[@]}" >"$log" 2>&1 || status=$?
  local executions edges features units
  executions="$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo 0)"
  edges="$(grep -oE '^#[0-9]+[[:space:]]+[A-Z]+[[:space:]]+cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo 0)"
  features="$(grep -oE ' ft: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo 0)"
  units="$(grep -oE ' corp: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo 0)"
  local verdict=ok
  (( status != 0 )) && verdict="FOUND (exit $status, see $log and $found/)"
  if [[ "${ORV_FUZZ_KEEP_SEEDS:-0}" == 1 && -d "$folder/seeds" ]]; then
    "$build/fuzz-bin/$name" -merge=1 -timeout="$timeout_seconds" -rss_limit_mb="$rss_mb" "$folder/seeds" "$corpus" \
      >>"$log" 2>&1 || true
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$seconds" "$executions" "$edges" "$features" "$units" "${baseline:-?}" "$verdict" \
    >>"$build/fuzz-results.tsv"
  echo "$name: $executions executions, $edges edges, $features features, corpus $units, ${baseline:-?} MiB at start: $verdict"
}

# The programs are copied out of the build tree, so that a rebuild during a run cannot pull one
# from under it.
mkdir -p "$build/fuzz-bin"
for name in "${targets[@]}"; do
  cp -f "$(find "$build/fuzz" -type f -name "$name" -perm -u+x | head -1)" "$build/fuzz-bin/$name"
done

failed=0
running=0
pids=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  running=$((running + 1))
  if (( running >= parallel )); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
if grep -q "FOUND" <(tail -n "${#targets[@]}" "$build/fuzz-results.tsv"); then failed=1; fi
exit "$failed"
