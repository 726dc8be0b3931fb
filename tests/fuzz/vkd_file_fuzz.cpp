// Fuzz target of the vkd whole-file entry: the input is a graphics file on
// disk (a plain vkd file or a tagged-data container holding the vkd data
// tag), read into a tree through the file path as the programs open it, and
// read whole or in part by the whole-file read. Only the documented errors
// may come out; a partial read gives exactly what was asked for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <boost/filesystem/path.hpp>

#include "geometry/cad/primitives.h"
#include "geometry/vkd/read_file_contents.h"
#include "tests/fuzz/geometry_fuzz_errors.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

struct FileFolder {
    std::filesystem::path path;
    FileFolder()
        : path(std::filesystem::temp_directory_path() / ("zav-vkd-file-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~FileFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const FileFolder& TheFileFolder()
{
    static const FileFolder folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = TheFileFolder().path / "drawing.vkd";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const boost::filesystem::path path(file.string());

    zav_fuzz::expect_documented_errors([&] {
        const Zav::cad::group root(path);
        (void)root.clone();
    });
    zav_fuzz::expect_documented_errors([&] {
        for (std::size_t most : {std::size_t{0}, size / 2, size, size + 1}) {
            std::string bytes;
            const bool full = Zav::read_file_contents(path, bytes, most);
            Check(bytes.size() == std::min(most, size));
            Check(full == (size >= most));
            Check(bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data), bytes.size()) == 0);
        }
    });
    return 0;
}
