// Strict UTF-8 encoding and decoding of wide text, one code point per wchar_t
// (wchar_t is 32-bit here). Written out because the standard facet that did this
// job is deprecated; the rules are those of well-formed UTF-8.
#include "foundation/text/wide_utf8_conversion.h"

#include <cstdint>
#include <stdexcept>

namespace {

[[noreturn]] void bad_conversion()
{
    throw std::range_error("bad conversion");
}

bool is_surrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

void append_utf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes the sequence starting at text[i], advances i past it, and returns the
// code point. The second-byte ranges exclude over-long forms, surrogates and
// values above U+10FFFF (RFC 3629).
std::uint32_t decode_one(const std::string& text, std::size_t& i)
{
    const auto byte_at = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte_at(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        bad_conversion();
    }
    if (text.size() - i < length) {
        bad_conversion();
    }
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t next = byte_at(i + k);
        const std::uint8_t min = k == 1 ? low : 0x80;
        const std::uint8_t max = k == 1 ? high : 0xBF;
        if (next < min || next > max) {
            bad_conversion();
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += length;
    return code;
}

} // namespace

std::string str_to_utf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t unit : text) {
        const auto c = static_cast<std::uint32_t>(unit);
        if (is_surrogate(c) || c > kMaxCodePoint) {
            bad_conversion();
        }
        append_utf8(out, c);
    }
    return out;
}

std::wstring str_from_utf8(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        out.push_back(static_cast<wchar_t>(decode_one(text, i)));
    }
    return out;
}
