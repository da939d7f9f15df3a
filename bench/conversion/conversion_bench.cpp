// Throughput of the text pipeline, each figure beside its references in the same run: a plain
// memcpy of the same bytes, cleaning as a plain table-lookup loop over the bytes, and cleaning
// as a delete-in-place walk (quadratic in the number of removed bytes), which the one-pass
// filter replaces.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/input_cleaning.h"
#include "conversion/line_breaking.h"
#include "conversion/row_patterns.h"
#include "support/reference.h"
#include "support/text_generators.h"

namespace {

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;

using ledtest::CleanedMixedGermanText;
using ledtest::MixedGermanText;

// The buffer is allocated before the loop, so the copy alone is timed, while the cleaning
// benchmarks also pay for building and freeing their result string.
void BM_Memcpy(benchmark::State& state)
{
    const std::string& text = MixedGermanText(static_cast<std::size_t>(state.range(0)));
    std::string buffer(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.data(), text.size());
        // Together with the clobber below this makes the written bytes count as observed;
        // otherwise the compiler could drop the copy.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CleanInputText(benchmark::State& state)
{
    const std::string& text = MixedGermanText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string cleaned = led::CleanInputText(text);
        benchmark::DoNotOptimize(cleaned.data());
        benchmark::ClobberMemory();
    }
    // The rate counts raw input bytes, not the bytes kept, so it compares directly with the memcpy
    // figure.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CleanInputTextByteByByte(benchmark::State& state)
{
    const std::string& text = MixedGermanText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string cleaned = led::CleanInputTextByteByByte(text);
        benchmark::DoNotOptimize(cleaned.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Cleaning as the plainest fast loop: one table lookup per byte (what the byte becomes, 0
// when it is dropped), an unconditional store, the position advanced for a kept byte.
std::string TableLookupClean(std::string_view raw)
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        // Byte 13, if allowed, is stored as a space. Byte 0 maps to 0 either way and so is dropped
        // even if allowed.
        for (int b = 0; b < 256; ++b)
            if (ledtest::ReferenceAllowed(static_cast<unsigned char>(b)))
                t[b] = static_cast<unsigned char>(b == 13 ? ' ' : b);
        return t;
    }();
    // Sized for the case that nothing is dropped; the position moves at most one per byte read, so
    // the store stays inside the string.
    std::string out(raw.size(), '\0');
    char* dst = out.data();
    for (const char ch : raw) {
        // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
        const unsigned char k = table[static_cast<unsigned char>(ch)];
        *dst = static_cast<char>(k);
        // A dropped byte's store is overwritten by the next one. With A and B kept and a dropped
        // byte between them, A goes to 0, a zero to 1, then B to 1, and the length becomes 2.
        dst += k != 0;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

void BM_CleanTableLookupLoop(benchmark::State& state)
{
    const std::string& text = MixedGermanText(static_cast<std::size_t>(state.range(0)));
    // Compared once outside the timed loop: a reference that produces other output gets an error
    // instead of a figure.
    if (TableLookupClean(text) != led::CleanInputText(text)) {
        state.SkipWithError("the loop and CleanInputText disagree");
        return;
    }
    for (auto _ : state) {
        std::string cleaned = TableLookupClean(text);
        benchmark::DoNotOptimize(cleaned.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CleanNaiveDeleteInPlace(benchmark::State& state)
{
    const std::string& text = MixedGermanText(static_cast<std::size_t>(state.range(0)));
    if (ledtest::DeleteInPlaceWalk(text) != led::CleanInputText(text)) {
        state.SkipWithError("the walk and CleanInputText disagree");
        return;
    }
    for (auto _ : state) {
        std::string cleaned = ledtest::DeleteInPlaceWalk(text);
        benchmark::DoNotOptimize(cleaned.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Bytes processed are the pattern bytes written (seven rows); input_bytes is the rate of
// cleaned text consumed.
void BM_BuildRowPatterns(benchmark::State& state)
{
    // The text is already cleaned, so cleaning is not part of this time.
    const std::string& text = CleanedMixedGermanText(static_cast<std::size_t>(state.range(0)));
    std::int64_t outputBytes = 0;
    for (auto _ : state) {
        led::RowPatterns rows = led::BuildRowPatterns(text);
        benchmark::DoNotOptimize(rows[6].data());
        benchmark::ClobberMemory();
        // Taken inside the loop because `rows` lives only there; it relies on the rows having
        // equal length.
        outputBytes = static_cast<std::int64_t>(rows[0].size() * rows.size());
    }
    state.SetBytesProcessed(state.iterations() * outputBytes);
    state.counters["input_bytes"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(text.size()),
                           benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
    // Undoes seven rows and six columns per cell: 17 cells make 102 columns, 714 bytes, and 714 /
    // 7 / 6 is 17 again.
    state.counters["cells"] = static_cast<double>(outputBytes / 7 / 6);
}

// Generate again with a text of the same length, as the window's warm generate does: the
// rows keep their memory and are written over, part by part on as many threads as cores.
void BM_BuildRowPatternsAgain(benchmark::State& state)
{
    const std::string& text = CleanedMixedGermanText(static_cast<std::size_t>(state.range(0)));
    std::string source;
    led::RowPatterns rows;
    led::BuildRowPatterns(text, source, rows);
    for (auto _ : state) {
        led::BuildRowPatterns(text, source, rows);
        benchmark::DoNotOptimize(rows[6].data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rows[0].size() * rows.size()));
}

// A cleaned text as one paragraph, broken into lines of a 600-pixel view in a font whose
// characters are all 10 pixels wide (Memo2's monospaced font), at word boundaries.
void BM_BreakParagraph(benchmark::State& state)
{
    const std::string& text = CleanedMixedGermanText(static_cast<std::size_t>(state.range(0)));
    std::array<std::int32_t, 256> advance{};
    advance.fill(10 * 64);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::vector<std::size_t> starts;
    for (auto _ : state) {
        starts.clear();
        led::BreakParagraph(s, 0, text.size(), 600 * 64, false, advance.data(), starts);
        benchmark::DoNotOptimize(starts.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["lines"] = static_cast<double>(starts.size());
}

// For work that grows in step with the text, where even 16 MiB stays affordable.
void LinearSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(KiB)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_Memcpy)->Apply(LinearSizes);
BENCHMARK(BM_CleanInputText)->Apply(LinearSizes);
BENCHMARK(BM_CleanInputTextByteByByte)->Apply(LinearSizes);
BENCHMARK(BM_CleanTableLookupLoop)->Apply(LinearSizes);
BENCHMARK(BM_CleanNaiveDeleteInPlace)
    ->Arg(KiB)
    ->Arg(64 * KiB)
    ->Arg(256 * KiB)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);
BENCHMARK(BM_BuildRowPatterns)->Apply(LinearSizes);
BENCHMARK(BM_BuildRowPatternsAgain)->Apply(LinearSizes);
BENCHMARK(BM_BreakParagraph)->Apply(LinearSizes);

}  // namespace

BENCHMARK_MAIN();
