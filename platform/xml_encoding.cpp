#include "platform/xml_encoding.h"

#include <iconv.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <strings.h>

namespace mervane {

namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

std::optional<ByteBuffer> Transcode(std::string_view in, const std::string& from)
{
    iconv_t opened = iconv_open("UTF-8", from.c_str());
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::unique_ptr<void, IconvCloser> cd(opened);

    ByteBuffer out;
    out.Reserve(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    bool flushing = false;
    for (;;) {
        char* dst = out.End();
        std::size_t dst_left = out.Room();
        // A null source flushes the shift state of stateful encodings.
        std::size_t rc = flushing ? iconv(opened, nullptr, nullptr, &dst, &dst_left)
                                  : iconv(opened, &src, &src_left, &dst, &dst_left);
        out.Grow(out.Room() - dst_left);
        if (rc != static_cast<std::size_t>(-1)) {
            if (flushing)
                break;
            flushing = true;
            continue;
        }
        if (errno != E2BIG)
            return std::nullopt;  // an invalid or truncated sequence
        out.Reserve(out.size() + 16);
    }
    return out;
}

// The value of encoding="..." in a leading XML declaration, or "".
std::string DeclaredEncoding(std::string_view text)
{
    if (!text.starts_with("<?xml"))
        return {};
    std::string_view decl = text.substr(0, text.find("?>"));
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + 8;
    auto skip_blanks = [&] {
        while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
            ++i;
    };
    skip_blanks();
    if (i >= decl.size() || decl[i] != '=')
        return {};
    ++i;
    skip_blanks();
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    std::size_t end = decl.find(decl[i], i + 1);
    if (end == std::string_view::npos)
        return {};
    return std::string(decl.substr(i + 1, end - i - 1));
}

// Most of a document is ASCII: runs of it are checked a block at a time.
constexpr std::size_t kAsciiBlock = 64;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t Words(const unsigned char* s, std::size_t i)
{
    std::uint64_t word;
    std::memcpy(&word, s + i * 8, 8);
    return word;
}

bool IsAsciiBlock(const unsigned char* s)
{
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < kAsciiBlock / 8; ++i)
        any |= Words(s, i);
    return (any & kHighBits) == 0;
}

#if defined(__SSE2__)
// A block of ASCII without NUL or '&', which need no closer look.
bool IsPlainBlock(const unsigned char* s)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i amp = _mm_set1_epi8('&');
    __m128i high = zero;
    __m128i found = zero;
    for (std::size_t i = 0; i < kAsciiBlock; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        high = _mm_or_si128(high, bytes);
        found = _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, amp)));
    }
    return _mm_movemask_epi8(_mm_or_si128(high, found)) == 0;
}
#else
constexpr std::uint64_t kLowBits = 0x0101010101010101u;

// A byte of the word that is zero sets its high bit (exactly those bytes,
// for a word without high bits of its own).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return (word - kLowBits) & ~word & kHighBits; }

// A block of ASCII without NUL or '&', which need no closer look.
bool IsPlainBlock(const unsigned char* s)
{
    constexpr std::uint64_t amp = kLowBits * '&';
    std::uint64_t flags = 0;
    for (std::size_t i = 0; i < kAsciiBlock / 8; ++i) {
        const std::uint64_t word = Words(s, i);
        flags |= (word & kHighBits) | ZeroBytes(word) | ZeroBytes(word ^ amp);
    }
    return flags == 0;
}
#endif

// The length of the well-formed UTF-8 character that starts at s[i], which
// is not ASCII, or 0 when none does.
std::size_t MultiByteLength(const unsigned char* s, std::size_t i, std::size_t n)
{
    const unsigned char c = s[i];
    std::size_t length;
    std::uint32_t code;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (n - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (s[i + k] & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Valid UTF-8 without NUL, and whether "&#" occurs, in one pass.
std::optional<XmlText> Checked(std::optional<ByteBuffer> bytes)
{
    if (!bytes)
        return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes->data());
    const std::size_t n = bytes->size();
    bool references = false;
    for (std::size_t i = 0; i < n;) {
        if (n - i >= kAsciiBlock && IsPlainBlock(s + i)) {
            i += kAsciiBlock;
            continue;
        }
        // Character by character to the end of the block, or a little past
        // it where a character crosses it.
        const std::size_t end = n - i >= kAsciiBlock ? i + kAsciiBlock : n;
        while (i < end) {
            const unsigned char c = s[i];
            if (c == 0)
                return std::nullopt;
            if (c == '&') {
                references = references || (i + 1 < n && s[i + 1] == '#');
                ++i;
            } else if (c < 0x80) {
                ++i;
            } else if (std::size_t length = MultiByteLength(s, i, n)) {
                i += length;
            } else {
                return std::nullopt;
            }
        }
    }
    return XmlText{std::move(*bytes), references};
}

}  // namespace

std::optional<XmlText> DecodeXmlBytes(ByteBuffer bytes)
{
    if (bytes.view().starts_with("\xEF\xBB\xBF")) {
        bytes.DropFront(3);
        return Checked(std::move(bytes));
    }
    const std::string_view view = bytes.view();
    if (view.starts_with("\xFF\xFE"))
        return Checked(Transcode(view.substr(2), "UTF-16LE"));
    if (view.starts_with("\xFE\xFF"))
        return Checked(Transcode(view.substr(2), "UTF-16BE"));
    // Without a mark, UTF-16 shows as a zero byte beside the first character.
    if (view.size() >= 2 && view[0] != '\0' && view[1] == '\0')
        return Checked(Transcode(view, "UTF-16LE"));
    if (view.size() >= 2 && view[0] == '\0' && view[1] != '\0')
        return Checked(Transcode(view, "UTF-16BE"));

    std::string encoding = DeclaredEncoding(view);
    if (encoding.empty() || strcasecmp(encoding.c_str(), "UTF-8") == 0)
        return Checked(std::move(bytes));
    return Checked(Transcode(view, encoding));
}

bool IsValidUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (n - i >= kAsciiBlock && IsAsciiBlock(s + i)) {
            i += kAsciiBlock;
            continue;
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = MultiByteLength(s, i, n);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

}  // namespace mervane
