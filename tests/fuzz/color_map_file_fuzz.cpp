// Fuzz target of the colour-map reader: any bytes, as text and as a file, are
// refused with why, or read as exactly the ranges the C scan of their lines
// gives; a scale given a refused file keeps the map it had, one given a file
// that is read holds its ranges.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "display/controls/color_map_file.h"
#include "display/controls/color_scale.h"
#include "tests/display/controls/color_map_reference.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The files the target reads: the input, rewritten through a descriptor
// kept open, and a map of two ranges the scale holds before each input;
// in memory (/dev/shm) where the system has it, removed at exit.
struct ColorMapFuzzFiles {
    std::string input;
    std::string map;
    int descriptor = -1;
    ColorMapFuzzFiles()
    {
        std::error_code error;
        const std::filesystem::path folder =
            std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
        std::string pattern = (folder / "zav-clr-fuzz-XXXXXX").string();
        descriptor = ::mkstemp(pattern.data());
        input = pattern;
        pattern = (folder / "zav-clr-fuzz-map-XXXXXX").string();
        const int map_descriptor = ::mkstemp(pattern.data());
        map = pattern;
        const std::string_view two = "0 0 0 255 10 0 255 0\n10 0 255 0 20 255 0 0\n";
        if (map_descriptor >= 0) {
            if (::write(map_descriptor, two.data(), two.size()) != static_cast<ssize_t>(two.size())) {
                descriptor = -1;
            }
            ::close(map_descriptor);
        }
        std::atexit([] {
            ::unlink(Files().input.c_str());
            ::unlink(Files().map.c_str());
        });
    }
    static ColorMapFuzzFiles& Files()
    {
        static ColorMapFuzzFiles* files = new ColorMapFuzzFiles();
        return *files;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ColorMapFuzzFiles& files = ColorMapFuzzFiles::Files();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Zav::display::ColorMapRead parsed = Zav::display::ParseColorMapText(text);
    if (parsed.Read()) {
        zav_fuzz::Check(!parsed.ranges.empty() && parsed.ranges.size() <= static_cast<std::size_t>(CColorScale::kMaxRanges));
        zav_fuzz::Check(zav_test::SameColorMapRanges(zav_test::ScannedColorMapRanges(text), parsed.ranges));
    } else {
        zav_fuzz::Check(parsed.ranges.empty());
    }
    if (files.descriptor < 0 || ::pwrite(files.descriptor, data, size, 0) != static_cast<ssize_t>(size) ||
        ::ftruncate(files.descriptor, static_cast<off_t>(size)) != 0) {
        return 0;
    }
    const Zav::display::ColorMapRead read = Zav::display::ReadColorMapFile(files.input);
    zav_fuzz::Check(read.refused == parsed.refused && zav_test::SameColorMapRanges(read.ranges, parsed.ranges));

    CColorScale scale;
    zav_fuzz::Check(scale.LoadOrKeep(CString(files.map.c_str())) != FALSE);
    scale.Rescale(5, 45);
    std::string why;
    if (scale.LoadOrKeep(CString(files.input.c_str()), &why)) {
        zav_fuzz::Check(parsed.Read() && scale.GetRangeCount() == static_cast<INT_PTR>(parsed.ranges.size()));
        scale.Rescale(0, 100);
        (void)scale.GetColor(50);
    } else {
        zav_fuzz::Check(!parsed.Read() && why == parsed.refused);
        zav_fuzz::Check(scale.GetRangeCount() == 2 && scale.GetMin() == 5 && scale.GetMax() == 45);
    }
    return 0;
}
