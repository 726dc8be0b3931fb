// In-place editing of std::string (and 16-bit std::wstring) texts: replacing
// every occurrence of a text, exchanging a suffix ignoring case (the callers
// swap file-name extensions with it), and lower-casing. None of them throws
// for any text.
#pragma once

#include <string>

// Replaces, in place, every exact occurrence of find by replacement, left to
// right; text a replacement put in is never searched again (a -> aa on aXa
// gives aaXaa; aa -> b on aaa gives ba). An empty find leaves text unchanged.
void str_replace_all(std::string& text, const std::string& find, const std::string& replacement);
void str_replace_all(std::wstring& text, const std::wstring& find, const std::wstring& replacement);

// When text ends with suffix ignoring case, replaces that ending (whatever its
// case) by replacement and returns true; otherwise leaves text unchanged and
// returns false. An empty suffix matches every text and changes nothing.
// grid.GSB with .gsb -> .bin becomes grid.bin.
bool str_replace_suffix_nocase(std::string& text, const std::string& suffix, const std::string& replacement);
bool str_replace_suffix_nocase(std::wstring& text, const std::wstring& suffix, const std::wstring& replacement);

// A copy of text with every character passed through the run-time library's
// tolower (towlower for the wide form, each element one 16-bit unit). The
// process keeps the classic locale, so only A to Z change; bytes from 0x80 up
// and non-ASCII units stay as they are.
std::string str_to_lower(const std::string& text);
std::wstring str_to_lower(const std::wstring& text);
