// Fuzz target of the predefined set-up lines: the input is split into lines
// and each goes through predefined_info::parse, then the whole input through
// the file reader. Neither may throw or crash on any bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "geo2/catalogues/predefined_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        Zav::geo2::wkt::predefined_info record;
        if (record.parse(line) && record.name.size() > line.size())
            __builtin_trap();
    }
    std::istringstream whole(text);
    (void)Zav::geo2::wkt::read_predefined_lines(whole);
    return 0;
}
