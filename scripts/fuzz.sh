#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each on a copy of its seed
# corpus for SECONDS (default 60), two at a time. A crash, a leak or a slow input fails
# the run and names the target; its input is left in build/fuzz/work/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=(ticker version reply like rtf poemtext quoting gbk reading pinyinlines)
work=build/fuzz/work
mkdir -p "$work"
suppressions=$PWD/fuzz/lsan-suppressions.txt
run() {
  local target=$1
  rm -rf "$work/$target" && mkdir -p "$work/$target"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions" "../fuzz/fuzz_$target" "$target" "../../../fuzz/corpus/$target" \
      -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 >"$target.log" 2>&1) ||
    { echo "fuzz.sh: fuzz_$target failed, see $work/$target.log:" >&2; tail -n 20 "$work/$target.log" >&2; return 1; }
  echo "fuzz.sh: fuzz_$target: $(grep -E '^Done' "$work/$target.log")"
}
failed=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  run "${targets[i]}" & first=$!
  second=""
  if ((i + 1 < ${#targets[@]})); then run "${targets[i + 1]}" & second=$!; fi
  wait "$first" || failed=1
  if [ -n "$second" ]; then wait "$second" || failed=1; fi
done
exit "$failed"
