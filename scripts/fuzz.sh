#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (FUZZ_SECONDS, default 60),
# FUZZ_JOBS at a time (default 2), each on a scratch copy of its seed corpus
# in fuzz/corpus. Fails on any finding: a crash, a sanitizer report, a leak,
# an input slower than 20 s or one that takes more than 3 GB. Needs the
# build-sanitize tree that scripts/sanitize.sh builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-sanitize"
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-2}
work="$build/fuzz-run"

# target:corpus
targets=(jpeg_reader:jpeg get_exif:jpeg render:jpeg config:config settings:settings logo:logo)
[ -x "$build/fuzz/fuzz_heif" ] && targets+=(heif:heif)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

rm -rf "$work"
run_one() {
  local name=$1 corpus=$2 dir="$work/$1"
  mkdir -p "$dir/corpus"
  cp "$root/fuzz/corpus/$corpus/"* "$dir/corpus/"
  local rc=0
  (cd "$build" && "./fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1) || rc=$?
  echo "$rc" >"$dir/rc"
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "${t%%:*}" "${t##*:}" &
done
wait

# A finding leaves its input behind (crash-, leak-, timeout-, oom-...). A
# target that died without one was ended from outside (the kernel's OOM
# killer, a full disk): its log's end is shown, and it runs once more.
reproducer() { compgen -G "$work/$1/crash-*" || compgen -G "$work/$1/leak-*" ||
  compgen -G "$work/$1/timeout-*" || compgen -G "$work/$1/oom-*" || compgen -G "$work/$1/slow-unit-*"; }
for t in "${targets[@]}"; do
  name=${t%%:*}
  if [ "$(cat "$work/$name/rc")" != 0 ] && ! reproducer "$name" >/dev/null; then
    echo "fuzz_$name: ended without a report or an input (exit $(cat "$work/$name/rc")); its log ends:"
    tail -n 15 "$work/$name/log"
    echo "fuzz_$name: running it once more"
    mv "$work/$name" "$work/$name.first"
    run_one "$name" "${t##*:}"
  fi
done

failed=0
for t in "${targets[@]}"; do
  name=${t%%:*}
  dir="$work/$name"
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$dir/log")
  if [ "$(cat "$dir/rc")" != 0 ]; then
    failed=1
    echo "fuzz_$name: FINDING (exit $(cat "$dir/rc")) after ${runs:-?} runs; input and log in $dir"
    # A process killed from outside (the kernel's OOM killer, say) leaves
    # none of these lines: its log's end is all there is to go on.
    grep -E "ERROR|runtime error|SUMMARY|Test unit written|fatal error" "$dir/log" | head -n 20 ||
      tail -n 30 "$dir/log"
  else
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, no finding"
  fi
done
exit "$failed"
