#!/usr/bin/env bash
# Builds the text-pipeline fuzzer (clang, libFuzzer, ASan, UBSan) in build-fuzz and runs it
# for a bounded time on a copy of the seed corpus in fuzz/corpus. Exits non-zero when the
# fuzzer finds a crash, a broken invariant, a leak or a hang; the reproducer is kept under
# build-fuzz/fuzz-run/artifacts.
#   scripts/fuzz.sh                      60 seconds
#   LED_FUZZ_SECONDS=600 scripts/fuzz.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/setup.sh"
install_dependencies test

seconds="${LED_FUZZ_SECONDS:-60}"
build="$here/build-fuzz"
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DLED_FUZZ=ON \
    -DLED_BUILD_TESTS=OFF -DLED_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLED_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --target pipeline_fuzzer --parallel "$(nproc)"

# The fuzzer adds what it finds to its working corpus, which lives in the build tree: the
# seeds in the repository stay as they are, and earlier local runs are built upon.
run="$build/fuzz-run"
rm -rf "$run/artifacts"
mkdir -p "$run/corpus" "$run/artifacts"
cp "$here"/fuzz/corpus/* "$run/corpus/"
log="$run/fuzz.log"

export ASAN_OPTIONS="detect_leaks=1:print_stacktrace=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
echo "Fuzzing pipeline_fuzzer for ${seconds} s (log: $log)"
status=0
"$build/fuzz/pipeline_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -dict="$here/fuzz/pipeline.dict" -artifact_prefix="$run/artifacts/" \
    -print_final_stats=1 "$run/corpus" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 80 "$log"
    echo "pipeline_fuzzer failed (status $status). Reproducer(s):"
    ls -1 "$run/artifacts/"
    echo "Re-run one with: $build/fuzz/pipeline_fuzzer <file>"
    exit 1
fi
grep -E '^(Done |stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added|stat::peak_rss_mb)' "$log"
echo "Working corpus: $(find "$run/corpus" -type f | wc -l) inputs; no crash."
