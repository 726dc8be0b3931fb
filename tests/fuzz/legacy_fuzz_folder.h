// A scratch folder for the legacy geodesy fuzz targets, which read grid and
// catalogue files from disk: made once per process under the temporary
// folder, made current (it then serves as the model folder 22) and holding
// the "Shift" and "NadCon" sub-folders.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zav_fuzz {

// Removes the folder when the process ends.
struct LegacyFuzzFolderOwner {
    std::filesystem::path path;
    LegacyFuzzFolderOwner()
        : path(std::filesystem::temp_directory_path() / ("zav-legacy-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path / "Shift");
        std::filesystem::create_directories(path / "NadCon");
        std::filesystem::current_path(path);
    }
    ~LegacyFuzzFolderOwner()
    {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(path, ignored);
    }
};

inline const std::filesystem::path& LegacyFuzzFolder()
{
    static const LegacyFuzzFolderOwner owner;
    return owner.path;
}

inline std::string WriteFuzzFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path.string();
}

}  // namespace zav_fuzz
