// Fuzz target of the exclusion list reader: any bytes are read as list lines.
// Every line that is neither empty nor a comment adds a code (or 0), so the
// set can never hold more codes than the text has lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "geo2/services/epsg_code_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream input(text);
    std::set<std::int32_t> codes;
    Zav::geo2::wkt::parse_exclusion_list(input, codes);
    std::size_t lines = 1;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    if (codes.size() > lines)
        std::abort();
    return 0;
}
