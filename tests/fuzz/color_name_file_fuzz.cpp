// Fuzz target of the colour-name file reader of the standard colour combo:
// any bytes are written as the file and read line by line; every colour that
// comes out has a trimmed, non-empty name and channels within a byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/controls/color_selector_combos.h"

namespace {

const std::string& FilePath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/zav-rgb-fuzz-XXXXXX";
        const int descriptor = ::mkstemp(pattern);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return std::string(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    for (const Zav::display::NamedColor& color : Zav::display::ReadColorNameFile(FilePath())) {
        if (color.name.empty() || color.name.front() == ' ' || color.name.back() == ' ' ||
            (color.color & 0xFF000000u) != 0) {
            std::abort();
        }
    }
    // The line parser alone, on the whole input as one line.
    Zav::display::NamedColor line;
    (void)Zav::display::ParseColorNameLine(std::string(reinterpret_cast<const char*>(data), size), line);
    return 0;
}
