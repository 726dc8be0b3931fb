// Text-to-number conversions on the C library's strto* rules with a caller's
// default instead of errors, and the digit-run extraction used to read the year
// out of reference-frame names.
#include "foundation/text/string_conversion.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <iomanip>
#include <sstream>
#include <string_view>

namespace {

// One conversion rule for every type: nothing read or ERANGE gives the default.
// The C library stops at the first NUL, which is what c_str() hands it.
template <typename Result, typename Char, typename Convert>
Result convert_or_default(const Char* text, Result default_value, Convert convert)
{
    Char* end = nullptr;
    errno = 0;
    const auto value = convert(text, &end);
    if (end == text || errno == ERANGE) {
        return default_value;
    }
    return static_cast<Result>(value);
}

// long is 64-bit here, so strtol accepts values an int cannot hold; the 32-bit
// range check the original platform's strtol made is done here instead.
template <typename Char, typename Convert>
int convert_int32(const Char* text, int default_value, Convert convert)
{
    Char* end = nullptr;
    errno = 0;
    const long value = convert(text, &end);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return default_value;
    }
    return static_cast<int>(value);
}

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Characters the ECMAScript '.' does not match: the lazy prefix of the pattern
// cannot cross them.
bool is_line_terminator(char c) { return c == '\n' || c == '\r'; }
bool is_line_terminator(wchar_t c) { return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029; }

// Equivalent to a whole-text match of ".*?([0-9]+)[^0-9]*": the group is the
// last run of digits, reachable only when no line terminator precedes it. A
// direct scan gives the same answer without the regex engine's recursion, which
// overflows the stack on long texts.
template <typename Char>
std::basic_string_view<Char> last_digit_run(std::basic_string_view<Char> text)
{
    std::size_t end = text.size();
    while (end > 0 && !is_digit(text[end - 1])) {
        --end;
    }
    if (end == 0) {
        return {};
    }
    std::size_t begin = end;
    while (begin > 0 && is_digit(text[begin - 1])) {
        --begin;
    }
    for (std::size_t i = 0; i < begin; ++i) {
        if (is_line_terminator(text[i])) {
            return {};
        }
    }
    return text.substr(begin, end - begin);
}

template <typename Char>
int extract_number(const std::basic_string<Char>& text, int default_value)
{
    // Up to the first NUL only, as the C-string the caller may have meant.
    const std::basic_string_view<Char> visible(text.c_str());
    const auto run = last_digit_run(visible);
    if (run.empty()) {
        return default_value;
    }
    return str_to_int(std::basic_string<Char>(run), default_value);
}

} // namespace

int str_to_int(const std::string& text, int default_value)
{
    return convert_int32(text.c_str(), default_value,
                         [](const char* s, char** end) { return std::strtol(s, end, 10); });
}

int str_to_int(const std::wstring& text, int default_value)
{
    return convert_int32(text.c_str(), default_value,
                         [](const wchar_t* s, wchar_t** end) { return std::wcstol(s, end, 10); });
}

std::int64_t str_to_int64(const std::string& text, std::int64_t default_value)
{
    return convert_or_default(text.c_str(), default_value,
                              [](const char* s, char** end) { return std::strtoll(s, end, 10); });
}

std::int64_t str_to_int64(const std::wstring& text, std::int64_t default_value)
{
    return convert_or_default(text.c_str(), default_value,
                              [](const wchar_t* s, wchar_t** end) { return std::wcstoll(s, end, 10); });
}

double str_to_double(const std::string& text, double default_value)
{
    return convert_or_default(text.c_str(), default_value,
                              [](const char* s, char** end) { return std::strtod(s, end); });
}

double str_to_double(const std::wstring& text, double default_value)
{
    return convert_or_default(text.c_str(), default_value,
                              [](const wchar_t* s, wchar_t** end) { return std::wcstod(s, end); });
}

int str_extract_number(const std::string& text, int default_value)
{
    return extract_number(text, default_value);
}

int str_extract_number(const std::wstring& text, int default_value)
{
    return extract_number(text, default_value);
}

int str_to_int(const std::string& text)
{
    return std::stoi(text);
}

std::string double_to_fixed_text(double value, int decimals)
{
    std::ostringstream stream;
    stream << std::fixed << std::setprecision(decimals) << value;
    return stream.str();
}

std::string int_to_text(int value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}
