// The WKT formatter and the text-to-text helpers: tokens back to compact or
// pretty text, blank stripping, identifiers from quoted names and the
// forgiving integer reader used by WKT readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geo2/base/wkt/format_options.h"
#include "geo2/base/wkt/token.h"

namespace Zav::geo2::wkt {

class wkt_object;

/// Lays out tokens with the options (blank tokens of the input are skipped).
/// Indentation stops growing at the trees' maximum depth (kMaxTreeDepth), so
/// a deeply nested text cannot blow the output up quadratically.
std::string format_tokens(const format_options& options, const std::vector<token>& tokens);

/// The texts of all tokens joined without separators (the compact form).
std::string join_tokens(const std::vector<token>& tokens);

/// Parses the text dropping only blanks and formats the tokens.
std::string format_text(const format_options& options, const std::string& text);

/// Formats the token sequence of an editable tree.
std::string format_tree(const format_options& options, const wkt_object& tree);

/// The text without any blank outside quoted texts.
std::string compact_text(const std::string& text);

/// A copy without bytes of 128 and more (anywhere) and without blanks
/// (classic locale) outside double- and single-quoted parts; quotes stay.
std::string strip_blanks(std::string_view text);

/// An identifier from the letters and digits inside quoted parts: runs are
/// copied, any gap between two runs becomes one "_" ("WGS 84 / UTM zone 31N"
/// quoted gives WGS_84_UTM_zone_31N).
std::string quoted_words_identifier(std::string_view text);

/// The decimal integer at the start of the text (leading blanks skipped,
/// trailing characters ignored); 0 when there is none or it does not fit in
/// 32 bits. Never throws.
int to_int_or_zero(std::string_view text) noexcept;

}  // namespace Zav::geo2::wkt
