#include "platform/xml_encoding.h"

#include <iconv.h>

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

std::optional<std::string> Transcode(std::string_view in, const std::string& from)
{
    iconv_t opened = iconv_open("UTF-8", from.c_str());
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::unique_ptr<void, IconvCloser> cd(opened);

    std::string out(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    std::size_t done = 0;
    bool flushing = false;
    for (;;) {
        char* dst = out.data() + done;
        std::size_t dst_left = out.size() - done;
        // A null source flushes the shift state of stateful encodings.
        std::size_t rc = flushing ? iconv(opened, nullptr, nullptr, &dst, &dst_left)
                                  : iconv(opened, &src, &src_left, &dst, &dst_left);
        done = out.size() - dst_left;
        if (rc != static_cast<std::size_t>(-1)) {
            if (flushing)
                break;
            flushing = true;
            continue;
        }
        if (errno != E2BIG)
            return std::nullopt;  // an invalid or truncated sequence
        out.resize(out.size() * 2);
    }
    out.resize(done);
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
constexpr std::size_t kAsciiBlock = 32;

bool IsAsciiBlock(const unsigned char* s)
{
    std::uint64_t words[kAsciiBlock / 8];
    std::memcpy(words, s, kAsciiBlock);
    std::uint64_t any = 0;
    for (std::uint64_t word : words)
        any |= word;
    return (any & 0x8080808080808080u) == 0;
}

std::optional<std::string> Checked(std::optional<std::string> text)
{
    if (!text || !IsValidUtf8(*text) || text->find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> DecodeXmlBytes(std::string bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        return Checked(std::move(bytes));
    }
    const std::string_view view = bytes;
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
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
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
            return false;
        }
        if (n - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

}  // namespace mervane
