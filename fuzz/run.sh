#!/usr/bin/env bash
# Builds and runs the libFuzzer target of the expression engine.
#
#   fuzz/run.sh build [BUILD_DIR]
#       configure and build the fuzzer with clang++-14 (default build-fuzz)
#   fuzz/run.sh smoke FUZZER WORK_DIR
#       the bounded run of the test suite: every committed input, then
#       mutations for FUZZ_SECONDS (default 30) seconds; new inputs and any
#       reproducer go to WORK_DIR, which is emptied first
#   fuzz/run.sh long FUZZER WORK_DIR [LIBFUZZER_OPTION...]
#       a long run (by default -max_total_time=1800; e.g. -runs=10000000
#       stops after ten million executions) that keeps its growing corpus in
#       WORK_DIR/corpus between runs; reproducers go to WORK_DIR/
#   fuzz/run.sh merge FUZZER WORK_DIR
#       minimise the committed corpus together with WORK_DIR/corpus and
#       replace the committed corpus with the result (the seeds stay as they are)
#
# Any finding (crash, sanitizer report, leak, violated property, timeout,
# memory limit) makes the run fail with libFuzzer's non-zero status.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seeds=$here/seeds   # the worked examples, kept as written
corpus=$here/corpus # the minimised corpus of long runs
dict=$here/tallyvox.dict

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Options common to every run: lines of at most 2000 bytes (500 characters
# of up to four bytes each), the token dictionary with the name table's
# spellings (which the fuzzer prints), leak checking, and generous per-input
# time and memory limits.
common_options() {
  local fuzzer=$1 work=$2
  mkdir -p "$work"
  { cat "$dict"; echo; echo "# The name table's spellings"; TALLYVOX_FUZZ_PRINT_NAMES=1 "$fuzzer"; } > "$work/all.dict"
  common=(-max_len=2000 -dict="$work/all.dict" -detect_leaks=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
}

# The committed inputs that every run starts from.
committed=("$seeds")
[ -d "$corpus" ] && committed+=("$corpus")

usage() {
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}

case "${1:-}" in
  build)
    dir=${2:-$here/../build-fuzz}
    cmake -S "$here" -B "$dir" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$dir" -j "${JOBS:-2}"
    echo "Built $dir/tallyvox_fuzzer"
    ;;
  smoke)
    [ $# -eq 3 ] || usage
    fuzzer=$2 work=$3
    rm -rf "$work"
    mkdir -p "$work/new"
    common_options "$fuzzer" "$work"
    exec "$fuzzer" "${common[@]}" -max_total_time="${FUZZ_SECONDS:-30}" \
      -artifact_prefix="$work/" "$work/new" "${committed[@]}"
    ;;
  long)
    [ $# -ge 3 ] || usage
    fuzzer=$2 work=$3
    shift 3
    mkdir -p "$work/corpus"
    common_options "$fuzzer" "$work"
    exec "$fuzzer" "${common[@]}" -max_total_time=1800 "$@" \
      -artifact_prefix="$work/" "$work/corpus" "${committed[@]}"
    ;;
  merge)
    [ $# -eq 3 ] || usage
    fuzzer=$2 work=$3
    rm -rf "$work/merged"
    mkdir -p "$work/merged" "$corpus"
    common_options "$fuzzer" "$work"
    "$fuzzer" "${common[@]}" -merge=1 "$work/merged" "$corpus" "$work/corpus"
    rm -f "$corpus"/*
    cp "$work/merged"/* "$corpus"/
    echo "$(ls "$corpus" | wc -l) inputs, $(du -sh "$corpus" | cut -f1) in $corpus"
    ;;
  *)
    usage
    ;;
esac
