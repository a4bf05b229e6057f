#!/usr/bin/env bash
# Builds every libFuzzer target of tests/fuzz/ with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs each for the given time (600
# seconds unless told) on its seed corpus:
#
#   scripts/fuzz.sh [seconds] [target...]
#
# Targets are named as in tests/fuzz/ (script_parser, save_file, ...); all of
# them when none is named. Settings from the environment:
#   FUZZ_BUILD_DIR  the build folder (build-fuzz beside the sources)
#   FUZZ_PARALLEL   how many targets run at once (1)
#
# Each run starts from the target's seeds (tests/fuzz/<target>_corpus, or
# tests/fuzz/corpus for the script targets) and keeps what it finds in
# <build>/fuzz/corpus/<target>; its log is <build>/fuzz/<target>.log and an
# input that faults is written as <build>/fuzz/findings/<target>-crash-...
# (or -leak-, -timeout-, -oom-; a -slow-unit- is an input that took long).
# A summary line per target follows at the end; the status is 1 when any
# target found a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
parallel=${FUZZ_PARALLEL:-1}

if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  targets=()
  for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMARIA_FUZZ=ON -DVELMARIA_TESTS=OFF -DVELMARIA_BENCH=OFF > /dev/null
# A target that does not build is reported and the others still run.
built=()
unbuilt=()
for name in "${targets[@]}"; do
  if ninja -C "$build" "velmaria_${name}_fuzz"; then built+=("$name"); else unbuilt+=("$name"); fi
done
targets=("${built[@]}")

out="$build/fuzz"
mkdir -p "$out/findings"
# The targets keep their files in a temporary folder; in memory, the save
# target's flushes to disk cost nothing.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
  local name=$1
  local seeds="$root/tests/fuzz/${name}_corpus"
  [[ -d $seeds ]] || seeds="$root/tests/fuzz/corpus"
  local corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  # The target's own output (a refused file says why on stderr) is closed;
  # libFuzzer and the sanitizers still report.
  nice -n 19 "$build/tests/fuzz/velmaria_${name}_fuzz" -max_total_time="$seconds" -timeout=30 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/findings/${name}-" \
    "$corpus" "$seeds" > "$out/$name.log" 2>&1
}

declare -A status
pids=()
names=()
for name in "${targets[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $parallel ]]; do wait -n || true; done
  echo "fuzzing $name for $seconds s"
  run_target "$name" &
  pids+=($!)
  names+=("$name")
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then status[${names[$i]}]=0; else status[${names[$i]}]=1; fi
done

failed=0
for name in "${unbuilt[@]}"; do
  echo "$name: did not build"
  failed=1
done
for name in "${targets[@]}"; do
  log="$out/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(grep -o 'cov: [0-9]*' <<< "$last" | grep -o '[0-9]*' || echo '?')
  ft=$(grep -o 'ft: [0-9]*' <<< "$last" | grep -o '[0-9]*' || echo '?')
  corpus=$(grep -o 'corp: [0-9]*/[0-9A-Za-z]*' <<< "$last" | cut -d' ' -f2 || echo '?')
  # Inputs that fault (crash, leak, timeout, out of memory); a slow unit is
  # only counted, since a busy machine makes any input slow.
  findings=$(find "$out/findings" -type f \( -name "${name}-crash-*" -o -name "${name}-leak-*" \
    -o -name "${name}-timeout-*" -o -name "${name}-oom-*" \) | wc -l)
  slow=$(find "$out/findings" -name "${name}-slow-unit-*" -type f | wc -l)
  verdict=clean
  if [[ ${status[$name]} -ne 0 || $findings -gt 0 ]]; then
    verdict="FAULT (see $log)"
    failed=1
  fi
  echo "$name: $runs runs, cov $cov, ft $ft, corpus $corpus, findings $findings, slow units $slow: $verdict"
done
exit $failed
