// printf into std::string / std::wstring. The narrow form measures and formats
// short texts in one pass through a stack buffer; the wide form writes to a
// memory stream because glibc's vswprintf cannot count without a buffer.
#include "foundation/text/string_format.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <new>

namespace {

// Short texts (log lines, times, error messages) fit here and need one pass.
constexpr std::size_t kStackBufferSize = 256;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

} // namespace

std::string str_format_v(const char* format, va_list args)
{
    if (format == nullptr) {
        return {};
    }
    char small[kStackBufferSize];
    va_list first;
    va_copy(first, args);
    const int length = std::vsnprintf(small, sizeof small, format, first);
    va_end(first);
    if (length <= 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(length);
    if (size < sizeof small) {
        return std::string(small, size);
    }
    // The string's terminator slot takes the NUL vsnprintf writes.
    std::string text(size, '\0');
    va_list second;
    va_copy(second, args);
    std::vsnprintf(text.data(), size + 1, format, second);
    va_end(second);
    return text;
}

std::wstring str_format_v(const wchar_t* format, va_list args)
{
    if (format == nullptr) {
        return {};
    }
    wchar_t* buffer = nullptr;
    std::size_t buffer_size = 0;
    std::FILE* stream = open_wmemstream(&buffer, &buffer_size);
    if (stream == nullptr) {
        throw std::bad_alloc();
    }
    va_list copy;
    va_copy(copy, args);
    const int length = std::vfwprintf(stream, format, copy);
    va_end(copy);
    std::fclose(stream); // publishes buffer and buffer_size
    const std::unique_ptr<wchar_t, FreeDeleter> owner(buffer);
    if (length <= 0 || buffer == nullptr) {
        return {};
    }
    const auto size = static_cast<std::size_t>(length) < buffer_size ? static_cast<std::size_t>(length) : buffer_size;
    return std::wstring(buffer, size);
}

std::string str_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = str_format_v(format, args);
    va_end(args);
    return text;
}

std::wstring str_format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = str_format_v(format, args);
    va_end(args);
    return text;
}
