// Unicode's simple case folding: the one code point a character compares as
// when case is ignored (the table of Unicode's CaseFolding, statuses C and S;
// "ß" stays itself, "K" and the Kelvin sign both become "k").
#pragma once

namespace Zav::platform {

// The simple case folding of `code_point`; a code point without one, and a
// value beyond Unicode, comes back unchanged.
char32_t SimpleCaseFold(char32_t code_point);

// The Unicode version the folding follows ("14.0.0"): names compare the same
// way on every machine, whichever Unicode data its other libraries carry.
const char* CaseFoldingUnicodeVersion();

}  // namespace Zav::platform
