#include "conversion/input_cleaning.h"

namespace led {

namespace {

constexpr std::array<bool, 256> MakeAllowedChars()
{
    std::array<bool, 256> set{};
    set[13] = true;
    set[32] = true;
    set[34] = true;
    for (int c = '0'; c <= '9'; ++c) set[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) set[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) set[c] = true;
    for (int c : {128, 196, 214, 220, 223, 228, 246, 252}) set[c] = true;
    return set;
}

// What each byte becomes in the cleaned text: itself, a space for CR. Bytes that are
// dropped map to 0 but never advance the output.
constexpr std::array<char, 256> MakeOutputByte()
{
    std::array<char, 256> out{};
    for (int c = 0; c < 256; ++c) out[c] = static_cast<char>(c);
    out[13] = ' ';
    return out;
}

constexpr std::array<char, 256> OutputByte = MakeOutputByte();

}  // namespace

constinit const std::array<bool, 256> AllowedChars = MakeAllowedChars();

std::string CleanInputText(std::string_view raw)
{
    std::string out(raw.size(), '\0');
    char* const begin = out.data();
    char* dst = begin;
    // Branch-free filter: always write, advance only when the byte is kept.
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        *dst = OutputByte[c];
        dst += AllowedChars[c];
    }
    out.resize(static_cast<std::size_t>(dst - begin));
    return out;
}

}  // namespace led
