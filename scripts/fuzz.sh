#!/usr/bin/env bash
# Builds the fuzz harnesses of the readers with clang and runs each one from
# its seed corpus (files the programs' own writers make) and the kept
# regression inputs in fuzz/corpus/. The same build makes the three programs,
# so that code no harness reaches cannot stop clang building them unseen.
#   scripts/fuzz.sh            a short run of every harness (20000 inputs or a
#                              minute, whichever ends first)
#   scripts/fuzz.sh SECONDS    every harness for SECONDS seconds
#   scripts/fuzz.sh SECONDS NAME...   only those harnesses (e.g. picture_file)
# New inputs found during a run are left in build-fuzz/corpus/<name>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# clang and its libFuzzer runtime (a separate package that clang only recommends).
fuzzer_runtime() {
  command -v clang++ >/dev/null &&
    compgen -G "$(clang++ -print-resource-dir)/lib/*/libclang_rt.fuzzer*.a" >/dev/null
}
if ! fuzzer_runtime; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang
  major=$(clang++ -dumpversion | cut -d. -f1)
  fuzzer_runtime || DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "libclang-rt-$major-dev"
fi
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DGYO_FUZZ=ON -DGYO_TESTS=OFF -DGYO_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all Scalmark Plakett Velloq

seconds=${1:-0}
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=(picture_file bmp_reader raw_image point_set placement_record profile
         layout_document shape_point_file fish_import)
fi
seeds="$build/seeds"
rm -rf "$seeds"
"$build/bin/fuzz_seeds" "$seeds"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
passed=0
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus" "$root/fuzz/corpus/$name"
  options=(-rss_limit_mb=2048 -timeout=10 -max_len=65536 -print_final_stats=1)
  [ -f "$root/fuzz/dict/$name.dict" ] && options+=(-dict="$root/fuzz/dict/$name.dict")
  if [ "$seconds" -gt 0 ]; then
    options+=(-max_total_time="$seconds")
  else
    options+=(-runs=20000 -max_total_time=60)
  fi
  echo "== fuzz_$name"
  if (cd "$build" && "$build/bin/fuzz_$name" "${options[@]}" -artifact_prefix="$build/crash-$name-" \
        "$corpus" "$seeds/$name" "$root/fuzz/corpus/$name" 2>"$build/fuzz_$name.log"); then
    passed=$((passed + 1))
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$build/fuzz_$name.log" | tail -2 || true
  else
    failed=$((failed + 1))
    tail -60 "$build/fuzz_$name.log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
