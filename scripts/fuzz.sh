#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, ASan, UBSan) in build-fuzz and runs each for its
# share of a bounded time on a copy of its seed corpus: the text pipeline (fuzz/corpus) for
# half, the editable memo and its paste path (fuzz/memo_corpus) for three tenths, the
# transfer of another X11 program's text with arbitrary replies (fuzz/selection_corpus) for
# the rest.
# Exits non-zero when a fuzzer finds a crash, a broken invariant, a leak or a hang; the
# reproducer is kept under build-fuzz/fuzz-run/<fuzzer>/artifacts.
#   scripts/fuzz.sh                      75 seconds in all
#   LED_FUZZ_SECONDS=600 scripts/fuzz.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/setup.sh"
install_dependencies test

seconds="${LED_FUZZ_SECONDS:-75}"
pipeline_seconds=$(( seconds / 2 ))
memo_seconds=$(( seconds * 3 / 10 ))
selection_seconds=$(( seconds - pipeline_seconds - memo_seconds ))
build="$here/build-fuzz"
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DLED_FUZZ=ON \
    -DLED_BUILD_TESTS=OFF -DLED_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLED_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --target pipeline_fuzzer memo_fuzzer selection_fuzzer --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:print_stacktrace=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Fontconfig keeps what it allocates when a font is first looked up (system library only).
export LSAN_OPTIONS="suppressions=$here/fuzz/system_leaks.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

# Runs one fuzzer: name, seconds, seed folder, then extra libFuzzer options. The fuzzer adds
# what it finds to its working corpus, which lives in the build tree: the seeds in the
# repository stay as they are, and earlier local runs are built upon.
run_fuzzer() {
    local name="$1" secs="$2" seeds="$3"
    shift 3
    local run="$build/fuzz-run/$name"
    rm -rf "$run/artifacts"
    mkdir -p "$run/corpus" "$run/artifacts"
    cp "$seeds"/* "$run/corpus/"
    local log="$run/fuzz.log"
    echo "Fuzzing $name for ${secs} s (log: $log)"
    local status=0
    "$build/fuzz/$name" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$run/artifacts/" -print_final_stats=1 "$@" "$run/corpus" >"$log" 2>&1 \
        || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 80 "$log"
        echo "$name failed (status $status). Reproducer(s):"
        ls -1 "$run/artifacts/"
        echo "Re-run one with: $build/fuzz/$name <file>"
        return 1
    fi
    grep -E '^(Done |stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added|stat::peak_rss_mb)' "$log"
    echo "$name working corpus: $(find "$run/corpus" -type f | wc -l) inputs; no crash."
}

failed=0
run_fuzzer pipeline_fuzzer "$pipeline_seconds" "$here/fuzz/corpus" -max_len=4096 \
    -dict="$here/fuzz/pipeline.dict" || failed=1
# -len_control=0: inputs up to the length limit from the start, rather than a limit that
# grows with the run and stays far below 8 kB in a bounded one.
run_fuzzer memo_fuzzer "$memo_seconds" "$here/fuzz/memo_corpus" -max_len=8192 -len_control=0 || failed=1
run_fuzzer selection_fuzzer "$selection_seconds" "$here/fuzz/selection_corpus" -max_len=4096 || failed=1
exit "$failed"
