#!/usr/bin/env bash
# Instructions per evaluation (Solve plus the five texts) of each line shape,
# counted by callgrind, which gives the same figure on a busy machine as on an
# idle one. The count of one evaluation (which also builds the rule set and
# starts the program) is subtracted from that of 1+N evaluations.
#
#   bench/callgrind_counts.sh BUILD_DIR [TYPE...]      default types: i32 f32
#
# Keeps the profile of the last run of each shape in BUILD_DIR/callgrind/
# (open with callgrind_annotate).
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [TYPE...]}
shift
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(i32 f32)
exe=$build/bench/evaluation_count
out=$build/callgrind
mkdir -p "$out"
repeats=${REPEATS:-20}

instructions() { # file
  sed -n 's/^summary: \([0-9]*\).*/\1/p' "$1"
}

printf '%-16s %-4s %6s %14s %10s\n' shape type chars instructions per_char
for type in "${types[@]}"; do
  for shape in Short Flat500 Nested500 FailAtStart500 FailAtEnd500; do
    one=$out/$shape-$type.1.out
    many=$out/$shape-$type.out
    valgrind --tool=callgrind --callgrind-out-file="$one" "$exe" "$shape" "$type" 1 >/dev/null 2>&1
    chars=$(valgrind --tool=callgrind --callgrind-out-file="$many" "$exe" "$shape" "$type" $((repeats + 1)) 2>/dev/null \
      | sed -n 's/.*: \([0-9]*\) characters.*/\1/p')
    per=$(( ($(instructions "$many") - $(instructions "$one")) / repeats ))
    printf '%-16s %-4s %6d %14d %10d\n' "$shape" "$type" "$chars" "$per" $((per / chars))
  done
done
