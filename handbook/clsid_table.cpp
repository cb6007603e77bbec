#include "handbook/clsid_table.h"

#include <bit>
#include <cstring>

namespace mervane {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Eight (or four) bytes of text, the first in the lowest byte.
std::uint64_t LoadEight(const char* text) noexcept
{
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

std::uint64_t LoadFour(const char* text) noexcept
{
    std::uint32_t word;
    std::memcpy(&word, text, 4);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap32(word);
    return word;
}

// The high bit of each byte of `word` (all below 0x80) that lies in
// [low, high].
constexpr std::uint64_t InRange(std::uint64_t word, unsigned low, unsigned high) noexcept
{
    const std::uint64_t atLeastLow = word + kOnes * (0x80u - low);
    const std::uint64_t aboveHigh = word + kOnes * (0x7Fu - high);
    return atLeastLow & ~aboveHigh & kHighBits;
}

// Eight hex digits, the first in the lowest byte: their value, the first
// digit highest, and bit k set for each digit k that is a lower-case letter.
// False when any byte is no hex digit.
bool ReadEightDigits(std::uint64_t word, std::uint32_t& value, std::uint32_t& lowerCase) noexcept
{
    if (word & kHighBits)
        return false;
    const std::uint64_t lower = InRange(word, 'a', 'f');
    if ((InRange(word, '0', '9') | InRange(word, 'A', 'F') | lower) != kHighBits)
        return false;
    // '0'..'9' keep their low four bits; letters, which have bit 6, add 9.
    std::uint64_t digits = (word & (kOnes * 0x0Fu)) + ((word >> 6) & kOnes) * 9;
    // Gather the digits, first one highest: reverse the bytes, then join
    // neighbours pairwise.
    digits = __builtin_bswap64(digits);
    digits = (digits | (digits >> 4)) & 0x00FF00FF00FF00FFu;
    digits = (digits | (digits >> 8)) & 0x0000FFFF0000FFFFu;
    digits = (digits | (digits >> 16)) & 0x00000000FFFFFFFFu;
    value = static_cast<std::uint32_t>(digits);
    // Byte k's flag to bit k.
    lowerCase = static_cast<std::uint32_t>((((lower >> 7) * 0x0102040810204080u) >> 56) & 0xFFu);
    return true;
}

}  // namespace

bool ParseClsid(std::string_view text, ClsidKey& key) noexcept
{
    if (text.size() != 38)
        return false;
    const char* p = text.data();
    if (p[0] != '{' || p[37] != '}' || p[9] != '-' || p[14] != '-' || p[19] != '-' || p[24] != '-')
        return false;
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as four runs of eight digits.
    const std::uint64_t words[4] = {LoadEight(p + 1), LoadFour(p + 10) | (LoadFour(p + 15) << 32),
                                    LoadFour(p + 20) | (LoadFour(p + 25) << 32), LoadEight(p + 29)};
    std::uint32_t values[4];
    std::uint32_t cases[4];
    for (int k = 0; k < 4; ++k) {
        if (!ReadEightDigits(words[k], values[k], cases[k]))
            return false;
    }
    key.high = (std::uint64_t{values[0]} << 32) | values[1];
    key.low = (std::uint64_t{values[2]} << 32) | values[3];
    key.lowerCase = cases[0] | (cases[1] << 8) | (cases[2] << 16) | (cases[3] << 24);
    return true;
}

}  // namespace mervane
