#include "conversion/row_patterns.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>
#include <utility>

#include <pthread.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef __linux__
#include <sched.h>
#endif

#include "conversion/glyph_table.h"

namespace led {

namespace {

// Each glyph row as one 8-byte word (its six characters and two spare bytes) so that a
// cell is written with one store per row; width is 6 for a byte with a glyph, else 0.
struct PackedGlyph {
    std::array<std::uint64_t, GlyphRows> rows{};
    std::uint64_t width = 0;
};

constexpr std::uint64_t PackRow(std::string_view row)
{
    std::array<char, 8> bytes{};
    for (std::size_t k = 0; k < GlyphWidth; ++k) bytes[k] = row[k];
    return std::bit_cast<std::uint64_t>(bytes);
}

constexpr std::array<PackedGlyph, 256> MakePackedGlyphs()
{
    std::array<PackedGlyph, 256> packed{};
    for (const Glyph& g : GlyphTable) {
        for (std::size_t r = 0; r < GlyphRows; ++r) packed[g.code].rows[r] = PackRow(g.rows[r]);
        packed[g.code].width = GlyphWidth;
    }
    return packed;
}

// Built on first use: GlyphTable lives in another translation unit, so this cannot be a
// compile-time constant here.
const std::array<PackedGlyph, 256>& PackedGlyphs()
{
    static const std::array<PackedGlyph, 256> packed = MakePackedGlyphs();
    return packed;
}

// Cells are stored into a small buffer that stays in the cache and appended to the row from
// there: the row is written once, with no zero fill before it. The buffer has room for the
// last 8-byte store, whose two spare bytes (or whole word, after a byte without glyph) lie
// past the cells written.
constexpr std::size_t ChunkSize = 4096;
constexpr std::size_t StoreSlack = sizeof(std::uint64_t);

#ifdef LED_BYTE_SETS_SSSE3
// The number of bytes with a glyph among the first n - n mod 16, sixteen at a time.
__attribute__((target("ssse3,popcnt"))) std::size_t CountWithGlyphInBlocks(const unsigned char* s, std::size_t n)
{
    const ByteSet withGlyph = LoadByteSet(BytesWithGlyph().set);
    std::size_t count = 0;
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        count += static_cast<std::size_t>(__builtin_popcount(ByteSetMask(x, withGlyph)));
    }
    return count;
}

bool HasSsse3AndPopcount()
{
    static const bool has = HasSsse3() && __builtin_cpu_supports("popcnt");
    return has;
}
#endif

// The number of lamp columns the rendered characters take: six for each one with a glyph.
std::size_t RenderedWidth(std::string_view rendered)
{
    const auto* s = reinterpret_cast<const unsigned char*>(rendered.data());
    std::size_t count = 0;
    std::size_t done = 0;
#ifdef LED_BYTE_SETS_SSSE3
    if (HasSsse3AndPopcount()) {
        count = CountWithGlyphInBlocks(s, rendered.size());
        done = rendered.size() - rendered.size() % 16;
    }
#endif
    const std::array<unsigned char, 256>& has = BytesWithGlyph().has;
    for (std::size_t i = done; i < rendered.size(); ++i) count += has[s[i]];
    return GlyphWidth * count;
}

// Whether a string of this capacity takes `size` characters without allocating and is not
// far larger than it: such a string keeps its storage, so a window that renders again writes
// into memory it already uses, and one that renders a much shorter text gives memory back.
bool KeepsStorage(std::size_t capacity, std::size_t size)
{
    return capacity >= size && capacity <= 2 * size + 4096;
}

// Renders row r of the characters `rendered` and hands their columns to `put` a chunk at a
// time: allocates nothing. The store is unconditional, the write position advances only for
// a byte with a glyph. Returns the number of columns.
template <typename Put>
std::size_t RenderCells(std::string_view rendered, std::size_t r, Put put)
{
    const std::array<PackedGlyph, 256>& packed = PackedGlyphs();
    alignas(64) char chunk[ChunkSize + StoreSlack];
    std::size_t used = 0;
    std::size_t columns = 0;
    for (const char ch : rendered) {
        const PackedGlyph& g = packed[static_cast<unsigned char>(ch)];
        std::memcpy(chunk + used, &g.rows[r], sizeof(std::uint64_t));
        used += g.width;
        if (used >= ChunkSize) {
            put(chunk, used);
            columns += used;
            used = 0;
        }
    }
    put(chunk, used);
    return columns + used;
}

// A part of at least this many characters is written over with RenderCellsOver: its rows
// (six bytes a character) no longer stay in the caches for the steps after.
constexpr std::size_t StreamFrom = std::size_t{1} << 15;

// Renders the rows `rows[0..count)` of the characters `rendered` over the columns at
// `out[0..count)`, each as RenderCells would hand it over, and returns the number of
// columns. Every character's glyph is looked up once for all the rows. Each row's cells are
// gathered in a buffer of its own at the same offset from a 16-byte boundary as they have
// at its `out` (the same for all of them: the caller sees to it). A long row is far larger
// than the caches: the whole 16-byte blocks inside the row go straight to memory with
// non-temporal stores, so no store first reads its cache line from memory; the partial
// blocks at either end are written with ordinary stores, so nothing outside the row's own
// columns is written (the next part's thread writes beside them). The stores are fenced
// before it returns.
constexpr std::size_t OverChunk = 2048;

std::size_t RenderCellsOver(std::string_view rendered, const std::size_t* rows, char* const* out, std::size_t count)
{
    const std::array<PackedGlyph, 256>& packed = PackedGlyphs();
    // Each buffer has room for the last 8-byte store and starts on a 64-byte boundary.
    alignas(64) char chunk[GlyphRows][OverChunk + 64];
    const std::size_t phase = reinterpret_cast<std::uintptr_t>(out[0]) % 16;
    std::size_t done = 0;      // bytes of each row written before chunk[.][0], from out - phase
    std::size_t used = phase;  // bytes gathered in each chunk
    std::size_t from = phase;  // the first byte of the chunks that is the rows'
    const auto flushBlocks = [&] {
        const std::size_t whole = used / 16 * 16;
        if (whole == 0) return;
        for (std::size_t i = 0; i < count; ++i) {
            char* const base = out[i] - phase + done;
            const char* const c = chunk[i];
            std::size_t k = 0;
            if (from != 0) {
                std::memcpy(base + from, c + from, 16 - from);
                k = 16;
            }
#ifdef __SSE2__
            for (; k < whole; k += 16)
                _mm_stream_si128(reinterpret_cast<__m128i*>(base + k),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(c + k)));
#else
            std::memcpy(base + k, c + k, whole - k);
#endif
            std::memmove(chunk[i], c + whole, used - whole);
        }
        done += whole;
        used -= whole;
        from = 0;
    };
    const auto render = [&](auto all) {
        for (const char ch : rendered) {
            const PackedGlyph& g = packed[static_cast<unsigned char>(ch)];
            if constexpr (decltype(all)::value) {
                for (std::size_t i = 0; i < GlyphRows; ++i)
                    std::memcpy(chunk[i] + used, &g.rows[i], sizeof(std::uint64_t));
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    std::memcpy(chunk[i] + used, &g.rows[rows[i]], sizeof(std::uint64_t));
            }
            used += g.width;
            if (used >= OverChunk) flushBlocks();
        }
    };
    // All seven rows in order, the window's case, unrolled.
    if (count == GlyphRows)
        render(std::true_type{});
    else
        render(std::false_type{});
    flushBlocks();
    for (std::size_t i = 0; i < count; ++i)
        if (used > from) std::memcpy(out[i] - phase + done + from, chunk[i] + from, used - from);
#ifdef __SSE2__
    _mm_sfence();
#endif
    return done + used - phase;
}

// The cores this process may run on.
unsigned UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// The rendered characters cut into parts of about the same length, each with the column
// where its cells begin; columns[count] is the width of the whole.
constexpr std::size_t MaxParts = GlyphRows;
struct Parts {
    std::size_t count = 1;
    std::array<std::size_t, MaxParts + 1> chars{};
    std::array<std::size_t, MaxParts + 1> columns{};
};

// One part for a short text; for a long one, as many as there are threads to render it.
Parts CutIntoParts(std::string_view rendered)
{
    Parts parts;
    if (rendered.size() >= ParallelRenderFrom) parts.count = std::min<std::size_t>(UsableCores(), MaxParts);
    for (std::size_t k = 1; k <= parts.count; ++k) {
        parts.chars[k] = rendered.size() * k / parts.count;
        parts.columns[k] = parts.columns[k - 1] +
                           RenderedWidth(rendered.substr(parts.chars[k - 1], parts.chars[k] - parts.chars[k - 1]));
    }
    return parts;
}

// How a row is written: appended to an empty string with room for it, or, where the string
// already holds as many columns (a row rendered before), over them, part by part, each part
// at its column, so that the rows' parts can be rendered side by side.
struct RowTarget {
    std::string* row = nullptr;
    bool inPlace = false;
};

// The rows of one text as jobs, taken one at a time by whichever thread is free: first the
// appended rows whole, then the parts of the others: a long part of all the rows written
// over together (`together`), a short one row by row.
constexpr unsigned char Together = 0xFF;

struct RowJob {
    std::string_view rendered;
    const Parts* parts;
    const std::array<RowTarget, GlyphRows>* rows;
    std::array<std::pair<unsigned char, unsigned char>, GlyphRows * MaxParts> jobs{};  // row or Together, part
    std::size_t jobCount = 0;
    std::array<std::size_t, GlyphRows> together{};
    std::size_t togetherCount = 0;
    std::atomic<std::size_t> next{0};

    void work()
    {
        for (std::size_t j; (j = next.fetch_add(1, std::memory_order_relaxed)) < jobCount;) {
            const auto [r, k] = jobs[j];
            const std::string_view part = rendered.substr(parts->chars[k], parts->chars[k + 1] - parts->chars[k]);
            [[maybe_unused]] std::size_t columns = 0;
            if (r == Together) {
                std::array<char*, GlyphRows> out{};
                for (std::size_t i = 0; i < togetherCount; ++i)
                    out[i] = (*rows)[together[i]].row->data() + parts->columns[k];
                columns = RenderCellsOver(part, together.data(), out.data(), togetherCount);
            } else if (std::string& row = *(*rows)[r].row; !(*rows)[r].inPlace) {
                RenderCells(rendered, r, [&](const char* cells, std::size_t n) { row.append(cells, n); });
                continue;
            } else {
                char* out = row.data() + parts->columns[k];
                columns = RenderCells(part, r, [&](const char* cells, std::size_t n) {
                    std::memcpy(out, cells, n);
                    out += n;
                });
            }
            assert(columns == parts->columns[k + 1] - parts->columns[k]);
        }
    }
};

void* WorkOn(void* job)
{
    static_cast<RowJob*>(job)->work();
    return nullptr;
}

// Renders each row into its target. The rows, and the parts of a row written in place, do
// not depend on each other: a long text's jobs are rendered on as many threads as there
// are cores to run them, this thread among them. Where a thread cannot be started, the
// threads there are render the rest, so the rows are always all written. The threads are
// POSIX threads, whose stacks are not taken from the heap: rendering again allocates
// nothing.
void RenderRows(std::string_view rendered, const Parts& parts, const std::array<RowTarget, GlyphRows>& rows)
{
    RowJob job{rendered, &parts, &rows};
    for (std::size_t r = 0; r < GlyphRows; ++r)
        if (!rows[r].inPlace) job.jobs[job.jobCount++] = {static_cast<unsigned char>(r), 0};
    // The rows written over go together where their columns lie alike against 16-byte
    // boundaries (they do: the heap aligns every row's storage to 16 bytes).
    bool alike = true;
    for (std::size_t r = 0; r < GlyphRows; ++r) {
        if (!rows[r].inPlace) continue;
        alike = alike && (job.togetherCount == 0 ||
                          reinterpret_cast<std::uintptr_t>(rows[r].row->data()) % 16 ==
                              reinterpret_cast<std::uintptr_t>(rows[job.together[0]].row->data()) % 16);
        job.together[job.togetherCount++] = r;
    }
    for (std::size_t k = 0; k < parts.count; ++k) {
        if (alike && job.togetherCount != 0 && parts.chars[k + 1] - parts.chars[k] >= StreamFrom) {
            job.jobs[job.jobCount++] = {Together, static_cast<unsigned char>(k)};
            continue;
        }
        for (std::size_t i = 0; i < job.togetherCount; ++i)
            job.jobs[job.jobCount++] = {static_cast<unsigned char>(job.together[i]), static_cast<unsigned char>(k)};
    }
    std::array<pthread_t, GlyphRows - 1> helpers{};
    unsigned started = 0;
    if (rendered.size() >= ParallelRenderFrom) {
        const unsigned wanted = std::min<unsigned>(UsableCores(), GlyphRows) - 1;
        while (started < wanted && pthread_create(&helpers[started], nullptr, WorkOn, &job) == 0) ++started;
    }
    job.work();
    for (unsigned i = 0; i < started; ++i) pthread_join(helpers[i], nullptr);
    for ([[maybe_unused]] const RowTarget& target : rows) assert(target.row->size() == parts.columns[parts.count]);
}

// The characters that are rendered: all but the last.
std::string_view Rendered(std::string_view text)
{
    return text.substr(0, text.empty() ? 0 : text.size() - 1);
}

}  // namespace

RowPatterns BuildRowPatterns(std::string_view text)
{
    const std::string_view rendered = Rendered(text);
    const Parts parts = CutIntoParts(rendered);
    RowPatterns rows;
    std::array<RowTarget, GlyphRows> targets{};
    for (std::size_t r = 0; r < GlyphRows; ++r) {
        rows[r].reserve(parts.columns[parts.count]);
        targets[r].row = &rows[r];
    }
    RenderRows(rendered, parts, targets);
    return rows;
}

void BuildRowPatterns(std::string_view text, std::string& matrixSource, RowPatterns& rowPattern)
{
    // Every allocation comes first, into strings of their own: a failure throws before
    // matrixSource or rowPattern is touched. The storage replaced goes when they go, after
    // the new rows are written.
    const Parts parts = CutIntoParts(Rendered(text));
    const std::size_t width = parts.columns[parts.count];
    std::string source;
    const bool newSource = !KeepsStorage(matrixSource.capacity(), text.size());
    if (newSource) source.reserve(text.size());
    RowPatterns fresh;
    std::array<bool, GlyphRows> newRow{};
    for (std::size_t r = 0; r < GlyphRows; ++r) {
        newRow[r] = !KeepsStorage(rowPattern[r].capacity(), width);
        if (newRow[r]) fresh[r].reserve(width);
    }
    // From here on nothing allocates. The text may be matrixSource itself: assign() copes
    // with that, and after a swap the text's bytes live on in `source` until the end.
    if (newSource) matrixSource.swap(source);
    matrixSource.assign(text);
    // A row that keeps its storage and holds at least as many columns is cut to the new
    // width (which writes nothing) and written over; any other is appended to.
    std::array<RowTarget, GlyphRows> targets{};
    for (std::size_t r = 0; r < GlyphRows; ++r) {
        std::string& row = rowPattern[r];
        if (newRow[r]) row.swap(fresh[r]);
        targets[r].row = &row;
        targets[r].inPlace = !newRow[r] && row.size() >= width;
        if (targets[r].inPlace)
            row.resize(width);
        else
            row.clear();
    }
    RenderRows(Rendered(matrixSource), parts, targets);
}

}  // namespace led
