// Fuzz target of the ANSI form of texts and names: the input is a name as a
// Linux folder may hold it (any bytes) and, read the other way, an ANSI text
// as a store may hold it. Both come back exactly through the other form;
// comparisons and the wildcard match take any of them without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32/code_page.h"
#include "platform/win32/path_mapping.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using zav_fuzz::Check;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // As a name of the disk: its ANSI form reads back as the same bytes.
    const std::string ansi = Zav::platform::Utf8ToAnsi(bytes);
    Check(Zav::platform::AnsiToUtf8(ansi) == bytes);
    Check(Zav::platform::AnsiEqualNoCase(ansi, ansi) && Zav::platform::AnsiCompareNoCase(ansi, ansi) == 0);
    // A name a folder can hold (255 bytes at most) matches "*" and, without
    // wildcards of its own, itself.
    if (bytes.size() <= 255) {
        Check(Zav::platform::MatchesWildcard(ansi, "*"));
        if (ansi.find_first_of("*?") == std::string::npos) Check(Zav::platform::MatchesWildcard(ansi, ansi));
    }

    // As ANSI text: what it reads as survives the way back, and the display
    // form is UTF-8 that keeps every valid sequence.
    const std::string read = Zav::platform::AnsiToUtf8(bytes);
    Check(Zav::platform::AnsiToUtf8(Zav::platform::Utf8ToAnsi(read)) == read);
    const std::string shown = Zav::platform::Utf8ForDisplay(read);
    Check(Zav::platform::Utf8ForDisplay(shown) == shown);
    for (std::size_t i = 0; i < bytes.size();) {
        const Zav::platform::AnsiCharacter character = Zav::platform::AnsiCharacterAt(bytes, i);
        Check(character.length >= 1 && i + character.length <= bytes.size());
        i += character.length;
    }
    if (!bytes.empty()) {
        const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        Check(units > 0 && static_cast<std::size_t>(units) <= bytes.size() * 2);
    }
    const std::size_t half = bytes.size() / 2;
    const std::string_view first(bytes.data(), half);
    const std::string_view second(bytes.data() + half, bytes.size() - half);
    Check(Zav::platform::AnsiEqualNoCase(first, second) == (Zav::platform::AnsiCompareNoCase(first, second) == 0));
    Check(Zav::platform::AnsiCompareNoCase(first, second) == -Zav::platform::AnsiCompareNoCase(second, first));
    return 0;
}
