// Fuzz target of the colour-name file reader of the standard colour combo:
// any bytes are written as the file and read line by line; every colour that
// comes out has a trimmed, non-empty name and channels within a byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "display/controls/color_selector_combos.h"

namespace {

// The file the reader opens: made once per process, in memory (/dev/shm)
// where the system has it, and removed at exit. On the disk's file system,
// emptying and rewriting a file per input made the kernel write it out at
// every close, which cost more than the reading; the descriptor stays open
// so each input is one write and one truncation.
struct ScratchFile {
    std::string path;
    int descriptor = -1;
    ScratchFile()
    {
        std::error_code error;
        const std::filesystem::path folder =
            std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
        std::string pattern = (folder / "zav-rgb-fuzz-XXXXXX").string();
        descriptor = ::mkstemp(pattern.data());
        path = pattern;
        std::atexit([] { ::unlink(Scratch().path.c_str()); });
    }
    static ScratchFile& Scratch()
    {
        static ScratchFile* file = new ScratchFile();
        return *file;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ScratchFile& file = ScratchFile::Scratch();
    if (file.descriptor < 0 || ::pwrite(file.descriptor, data, size, 0) != static_cast<ssize_t>(size) ||
        ::ftruncate(file.descriptor, static_cast<off_t>(size)) != 0) {
        return 0;
    }
    for (const Zav::display::NamedColor& color : Zav::display::ReadColorNameFile(file.path)) {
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
