// Conversion between wide text and UTF-8 for the newer libraries, one character
// per wide element. (The transcoders with the suite's own error rules are a
// separate family; these two only ever throw.)
#pragma once

#include <string>

// Each wide element is one character (U+0000..U+10FFFF, not a surrogate) and
// becomes its 1 to 4 UTF-8 bytes; inner NULs are kept.
// Throws std::range_error("bad conversion") for a surrogate unit or a value
// above U+10FFFF; nothing is returned then.
std::string str_to_utf8(const std::wstring& text);

// Each UTF-8 sequence becomes one wide element. Throws
// std::range_error("bad conversion") for text that is not well-formed UTF-8
// (stray continuation bytes, truncated or over-long sequences, encoded
// surrogates, values above U+10FFFF).
std::wstring str_from_utf8(const std::string& text);
