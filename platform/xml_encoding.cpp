#include "platform/xml_encoding.h"

#include <iconv.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// Eight bytes of ASCII from the blank up, which XML takes as they are: a byte
// below 0x20 borrows into its high bit.
bool IsPrintableWord(const unsigned char* s)
{
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    const std::uint64_t below_blank = (word - 0x2020202020202020u) & ~word;
    return ((word | below_blank) & kHighBits) == 0;
}

#if defined(__SSE2__)
// A block of ASCII without '&', '!' (which may begin a comment) or control
// characters but TAB, LF and CR, which need no closer look.
bool IsPlainBlock(const unsigned char* s)
{
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i bang = _mm_set1_epi8('!');
    __m128i found = _mm_setzero_si128();
    for (std::size_t i = 0; i < kAsciiBlock; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Signed: bytes with the high bit count as below the blank too.
        const __m128i below = _mm_cmplt_epi8(bytes, space);
        const __m128i blank =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, bang));
        found = _mm_or_si128(found, _mm_or_si128(_mm_andnot_si128(blank, below), marks));
    }
    return _mm_movemask_epi8(found) == 0;
}
#else
constexpr std::uint64_t kLowBits = 0x0101010101010101u;

std::uint64_t Words(const unsigned char* s, std::size_t i)
{
    std::uint64_t word;
    std::memcpy(&word, s + i * 8, 8);
    return word;
}

// A byte of the word that is zero sets its high bit (exactly those bytes,
// for a word without high bits of its own).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return (word - kLowBits) & ~word & kHighBits; }

// A block of ASCII without '&', '!' (which may begin a comment) or control
// characters, which need no closer look; line ends and tabs, which XML
// allows, get it too.
bool IsPlainBlock(const unsigned char* s)
{
    constexpr std::uint64_t amp = kLowBits * '&';
    constexpr std::uint64_t bang = kLowBits * '!';
    constexpr std::uint64_t space = kLowBits * ' ';
    std::uint64_t flags = 0;
    for (std::size_t i = 0; i < kAsciiBlock / 8; ++i) {
        const std::uint64_t word = Words(s, i);
        // A byte below the blank sets a high bit (not only its own).
        flags |= (word & kHighBits) | ((word - space) & ~word & kHighBits) | ZeroBytes(word ^ amp) |
                 ZeroBytes(word ^ bang);
    }
    return flags == 0;
}
#endif

// The length of the well-formed UTF-8 character that starts at s[i], which
// is not ASCII, and its code; 0 when none starts there.
std::size_t MultiByteCharacter(const unsigned char* s, std::size_t i, std::size_t n, std::uint32_t& code)
{
    const unsigned char c = s[i];
    std::size_t length;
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

std::size_t MultiByteLength(const unsigned char* s, std::size_t i, std::size_t n)
{
    std::uint32_t code;
    return MultiByteCharacter(s, i, n, code);
}

constexpr bool IsXmlChar(std::uint32_t code)
{
    return code == '\t' || code == '\n' || code == '\r' || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The characters XML 1.0 lets a name start with, and those it lets follow.
constexpr bool IsNameStartChar(std::uint32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

constexpr bool IsNameChar(std::uint32_t c)
{
    return IsNameStartChar(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// U+FFFE and U+FFFF, the only characters of valid UTF-8 past the control
// characters that XML excludes.
bool IsNonCharacter(const unsigned char* s, std::size_t length)
{
    return length == 3 && s[0] == 0xEF && s[1] == 0xBF && (s[2] & 0xFE) == 0xBE;
}

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// As ReferenceLength, with the character the reference stands for.
std::size_t Reference(std::string_view text, std::uint32_t& code)
{
    static constexpr struct {
        std::string_view name;
        char code;
    } kEntities[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    if (text.size() < 3)
        return 0;
    if (text[1] != '#') {
        for (const auto& entity : kEntities) {
            if (text.substr(1).starts_with(entity.name)) {
                code = static_cast<unsigned char>(entity.code);
                return entity.name.size() + 1;
            }
        }
        return 0;
    }
    const bool hex = text[2] == 'x';
    const std::size_t first = hex ? 3 : 2;
    std::size_t i = first;
    std::uint32_t value = 0;
    for (int digit; i < text.size() && (digit = DigitValue(text[i], hex)) >= 0; ++i) {
        // Held just past Unicode, however many digits follow.
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
    }
    if (i == first || i == text.size() || text[i] != ';' || !IsXmlChar(value))
        return 0;
    code = value;
    return i + 1;
}

// Whether `text`, which follows "<!", is a comment that holds "--" or ends
// in '-'. Asked until one is, no comment is scanned twice: one without "--"
// holds no "<!--" either.
bool IsSuspectComment(std::string_view text)
{
    if (!text.starts_with("--"))
        return false;
    const std::size_t end = text.find("-->", 2);
    if (end == std::string_view::npos)
        return false;  // no comment, which the parse refuses
    const std::string_view body = text.substr(2, end - 2);
    return body.find("--") != std::string_view::npos || body.ends_with('-');
}

// The bytes the parser takes into a name: ASCII name characters and every
// byte beyond ASCII.
constexpr bool IsNameByte(unsigned char c)
{
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '-' || c == '.';
}

constexpr bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the run of name bytes around s[i] may be an element or attribute
// name: it follows '<' or "</", or it follows a blank or a quote and an '='
// follows it. Text may look so too, which costs only a closer look. `end`
// is set to the end of the run.
bool MayBeName(const unsigned char* s, std::size_t i, std::size_t n, std::size_t& end)
{
    std::size_t start = i;
    while (start > 0 && IsNameByte(s[start - 1]))
        --start;
    end = i;
    while (end < n && IsNameByte(s[end]))
        ++end;
    if (start == 0)
        return false;
    const unsigned char before = s[start - 1];
    if (before == '<' || (before == '/' && start > 1 && s[start - 2] == '<'))
        return true;
    if (!IsBlank(before) && before != '"' && before != '\'')
        return false;
    std::size_t after = end;
    while (after < n && IsBlank(s[after]))
        ++after;
    return after < n && s[after] == '=';
}

// Valid UTF-8 of characters XML allows, and what its references are, in one
// pass.
std::optional<XmlText> Checked(std::optional<ByteBuffer> bytes)
{
    if (!bytes)
        return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes->data());
    const std::size_t n = bytes->size();
    bool blank_references = false;
    bool stray_ampersands = false;
    bool suspect_comments = false;
    bool suspect_names = false;
    std::size_t names_seen_to = 0;  // each run of name bytes is looked at once
    for (std::size_t i = 0; i < n;) {
        if (n - i >= kAsciiBlock && IsPlainBlock(s + i)) {
            i += kAsciiBlock;
            continue;
        }
        // Character by character to the end of the block, or a little past
        // it where a character or a reference crosses it.
        const std::size_t end = n - i >= kAsciiBlock ? i + kAsciiBlock : n;
        while (i < end) {
            const unsigned char c = s[i];
            if (c == '&') {
                std::uint32_t code = 0;
                const std::size_t length = Reference(bytes->view().substr(i), code);
                blank_references = blank_references || code == ' ' || code == '\t' || code == '\n' || code == '\r';
                stray_ampersands = stray_ampersands || length == 0;
                i += length ? length : 1;
            } else if (c >= 0x20 && c < 0x80) {
                if (c == '!' && !suspect_comments && i > 0 && s[i - 1] == '<')
                    suspect_comments = IsSuspectComment(bytes->view().substr(i + 1));
                ++i;
            } else if (c < 0x20) {
                if (c != '\t' && c != '\n' && c != '\r')
                    return std::nullopt;
                ++i;
            } else if (std::size_t length = MultiByteLength(s, i, n); length && !IsNonCharacter(s + i, length)) {
                if (!suspect_names && i >= names_seen_to)
                    suspect_names = MayBeName(s, i, n, names_seen_to);
                i += length;
            } else {
                return std::nullopt;
            }
        }
    }
    return XmlText{std::move(*bytes), blank_references, stray_ampersands, suspect_comments, suspect_names};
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

bool IsXmlName(std::string_view name)
{
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t code = s[i];
        const std::size_t length = code < 0x80 ? 1 : MultiByteCharacter(s, i, n, code);
        if (length == 0 || !(i == 0 ? IsNameStartChar(code) : IsNameChar(code)))
            return false;
        i += length;
    }
    return n != 0;
}

bool IsXmlText(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (n - i >= 8 && IsPrintableWord(s + i)) {
            i += 8;
            continue;
        }
        if (s[i] < 0x80) {
            if (!IsXmlChar(s[i]))
                return false;
            ++i;
            continue;
        }
        const std::size_t length = MultiByteLength(s, i, n);
        if (length == 0 || IsNonCharacter(s + i, length))
            return false;
        i += length;
    }
    return true;
}

std::size_t ReferenceLength(std::string_view text)
{
    std::uint32_t code = 0;
    return Reference(text, code);
}

}  // namespace mervane
