// Model ids of the geoid and shift model records: unsigned 128-bit integers
// (0 for no id, a negative code as its two's complement), their text forms
// and the conversions to and from the 32-bit codes of parameter sets.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <string>

namespace Zav::geo2 {

using model_id = boost::multiprecision::uint128_t;

/// Exactly 32 lower-case hexadecimal digits with leading zeros, no prefix.
std::string id_to_text(const model_id& id);

/// A text of more than two characters read as a hexadecimal number ("0x" or
/// "0X" optional, added when missing); two characters or fewer give 0. A
/// character that is no hexadecimal digit throws std::runtime_error
/// ("Unexpected content found while parsing character string.").
model_id text_to_id(const std::string& text);

/// The low 32-bit word when the id fits in one word below 2147483647,
/// otherwise 2147483647.
int id_to_int(const model_id& id);

/// A non-negative value as it is; a negative one as its 128-bit two's
/// complement (-1 gives the id with every bit set).
model_id int_to_id(int value);

/// Reads the id text of a record's "ZAV" authority. More than 8 characters:
/// hexadecimal (as text_to_id), `is_decimal` false; a text of more than 32
/// digits after an optional "0x" is refused (it could only be truncated into
/// another model's id). 8 characters or fewer: a decimal int (leading blanks
/// and a sign, reading stops at the first non-digit), `is_decimal` true.
/// Returns false, leaving both outputs unchanged, for a refused text or a
/// decimal text without a number or outside the int range. Throws what
/// text_to_id throws for a character that is no hexadecimal digit.
bool read_authority_id(const std::string& text, model_id& id, bool& is_decimal);

}  // namespace Zav::geo2
