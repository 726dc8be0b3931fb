// Fuzz target of the geodesy dataset registry's folder loaders over folder
// contents as they are found: the input is a set of files (each a name line,
// a 16-bit little-endian length and that many bytes), written by turns into
// a geoid folder and a shift folder of this process's own. The geoid and shift model lists are read from the folders as the
// registry reads them, and every record is written back and turned into its
// model parameters.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "geo2/catalogues/geoid_model_info.h"
#include "geo2/catalogues/shift_model_info.h"
#include "tests/fuzz/fuzz_file_names.h"

namespace {

using zav_fuzz::kMostFiles;

struct ModelFolders {
    std::filesystem::path root;
    ModelFolders()
        : root(std::filesystem::temp_directory_path() / ("zav-model-folders-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(root / "Geoid");
        std::filesystem::create_directories(root / "Shift");
    }
    ~ModelFolders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

const ModelFolders& Folders()
{
    static const ModelFolders folders;
    return folders;
}

using zav_fuzz::UsableFileName;

void WriteModelFiles(const uint8_t* data, size_t size)
{
    std::error_code ignored;
    for (const char* folder : {"Geoid", "Shift"})
        for (const auto& entry : std::filesystem::directory_iterator(Folders().root / folder, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    std::size_t at = 0;
    for (std::size_t count = 0; at < size && count < kMostFiles; ++count) {
        std::size_t end_of_name = at;
        while (end_of_name < size && data[end_of_name] != '\n') ++end_of_name;
        const std::string name(reinterpret_cast<const char*>(data) + at, end_of_name - at);
        std::size_t start = std::min(end_of_name + 1, size);
        const std::size_t length = start + 2 <= size ? (data[start] | data[start + 1] << 8) : 0;
        start = std::min(start + 2, size);
        const std::size_t end = std::min(start + length, size);
        if (UsableFileName(name)) {
            const std::filesystem::path file = Folders().root / (count % 2 == 0 ? "Geoid" : "Shift") / name;
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(data) + start, static_cast<std::streamsize>(end - start));
        }
        at = end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteModelFiles(data, size);
    const std::string geoids = (Folders().root / "Geoid").string();
    const std::string shifts = (Folders().root / "Shift").string();
    for (const auto& record : Zav::geo2::wkt::read_geoid_model_files({geoids, shifts})) {
        (void)record->to_wkt();
        (void)record->to_grid_model_parameters();
    }
    for (const auto& record : Zav::geo2::wkt::read_shift_model_files({shifts, geoids})) {
        (void)record->to_wkt();
        (void)record->to_grid_model_parameters();
    }
    return 0;
}
