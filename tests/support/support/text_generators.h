#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Large deterministic texts in Windows-1252 bytes for the benchmarks: the same bytes for a
// given size in every run.
namespace ledtest {

// The random source of the generators: a linear congruential sequence from a fixed seed.
class TextRandom {
public:
    explicit TextRandom(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

// Mixed German text: prose words with umlauts and ß, numbers, prices with the euro sign,
// punctuation and CR LF line breaks. Exactly `size` bytes.
std::string MakeMixedGermanText(std::size_t size);

// The text above and what cleaning makes of it, made once per size and kept.
const std::string& MixedGermanText(std::size_t size);
const std::string& CleanedMixedGermanText(std::size_t size);

// Ordinary German prose: words with umlauts, ß and the euro sign, commas, full stops, the
// odd question mark and quoted word. With line breaks, lines of 70 to 80 characters each end
// with CR LF (so does the text); without, it is one paragraph. Exactly `size` bytes.
std::string MakeProse(std::size_t size, bool lineBreaks);

// One word without any space or other break opportunity, `size` bytes long.
std::string MakeLongWord(std::size_t size);

// The three shapes of text the window is driven with, each named as in benchmark names.
enum class TextKind { ProseLines, ProseParagraph, LongWord };

inline constexpr TextKind TextKinds[] = {TextKind::ProseLines, TextKind::ProseParagraph, TextKind::LongWord};

const char* TextKindName(TextKind kind);
std::optional<TextKind> TextKindFromName(std::string_view name);
std::string MakeText(TextKind kind, std::size_t size);

}  // namespace ledtest
