// printf-style formatting into a new std::string or std::wstring, with which the
// newer libraries build their messages (archive errors, log lines, time texts).
#pragma once

#include <cstdarg>
#include <string>

// The C library's printf formatting of the values after format, as a new
// string. A format the library rejects, a null format, or a format that yields no
// characters gives an empty string. Throws only std::bad_alloc.
std::string str_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring str_format(const wchar_t* format, ...);

// As str_format, with the values in a va_list; args is left for the caller to
// va_end and may be used again after the call (only copies of it are consumed).
std::string str_format_v(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::wstring str_format_v(const wchar_t* format, va_list args);
