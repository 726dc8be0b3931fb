// Text forms and integer conversions of 128-bit model ids.
#include "geo2/catalogues/model_id.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace Zav::geo2 {

namespace {

// The length of a text alone decides how read_authority_id reads it: long texts go through
// text_to_id as hexadecimal, short ones through read_decimal_int and int_to_id. In the other
// direction id_to_text writes the full-width form and id_to_int narrows to an int. The int
// conversions are no inverses for negative codes: int_to_id(-1) is a huge unsigned id, which
// id_to_int caps at kIntIdLimit.
constexpr std::size_t kIdDigits = 32;
constexpr std::size_t kMaxDecimalIdLength = 8;
constexpr int kIntIdLimit = 0x7fffffff;

bool has_hex_prefix(const std::string& text)
{
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Blanks, an optional sign, then digits up to the first non-digit.
bool read_decimal_int(const std::string& text, int& value)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Testing after each digit stops a long run before the 64-bit sum can overflow. The extra
        // 1 admits 2147483648 for INT_MIN; without a minus sign the range test below refuses it.
        if (magnitude > static_cast<std::int64_t>(INT_MAX) + 1)
            return false;
    }
    if (digits == 0)
        return false;
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT_MAX || signed_value < INT_MIN)
        return false;
    value = static_cast<int>(signed_value);
    return true;
}

}  // namespace

std::string id_to_text(const model_id& id)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(kIdDigits, '0');
    model_id rest = id;
    for (std::size_t i = kIdDigits; i-- > 0 && rest != 0;) {
        text[i] = kDigits[static_cast<unsigned>(rest & 0xf)];
        rest >>= 4;
    }
    return text;
}

model_id text_to_id(const std::string& text)
{
    if (text.size() <= 2)
        return 0;
    return model_id(has_hex_prefix(text) ? text : "0x" + text);
}

int id_to_int(const model_id& id)
{
    if (id < kIntIdLimit)
        return static_cast<int>(static_cast<std::uint32_t>(id));
    return kIntIdLimit;
}

model_id int_to_id(int value)
{
    if (value >= 0)
        return model_id(value);
    // Widened before the negation because -INT_MIN does not fit an int.
    model_id magnitude = static_cast<std::uint64_t>(-static_cast<std::int64_t>(value));
    return ~magnitude + 1;
}

bool read_authority_id(const std::string& text, model_id& id, bool& is_decimal)
{
    // "12345678" is read as a decimal number, while "123456789", one character longer, becomes the
    // id 0x123456789.
    if (text.size() > kMaxDecimalIdLength) {
        // The prefix does not count as digits, so "0x" followed by 32 digits still passes.
        const std::size_t digits = text.size() - (has_hex_prefix(text) ? 2 : 0);
        if (digits > kIdDigits)
            return false;
        id = text_to_id(text);
        is_decimal = false;
        return true;
    }
    int value = 0;
    if (!read_decimal_int(text, value))
        return false;
    id = int_to_id(value);
    is_decimal = true;
    return true;
}

}  // namespace Zav::geo2
