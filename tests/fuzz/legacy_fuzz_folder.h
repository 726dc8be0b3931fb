// A scratch folder for the legacy geodesy fuzz targets, which read grid and
// catalogue files from disk: made once per process under the temporary
// folder and removed at exit. The current folder is left alone (libFuzzer
// reads and writes its corpus by relative paths); the "PUBLIC" folder
// variable points into the scratch folder instead, so its Geo\Shift and
// Geo\NadCon folders are the first model folders searched.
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
        const std::filesystem::path geo = path / "Public" / "Documents" / "ZAV" / "Shared" / "Geo";
        std::filesystem::create_directories(geo / "Shift");
        std::filesystem::create_directories(geo / "NadCon");
        ::setenv("PUBLIC", (path / "Public").c_str(), 1);
    }
    ~LegacyFuzzFolderOwner()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path Shift() const { return path / "Public" / "Documents" / "ZAV" / "Shared" / "Geo" / "Shift"; }
};

inline const LegacyFuzzFolderOwner& LegacyFuzzFolders()
{
    static const LegacyFuzzFolderOwner owner;
    return owner;
}

inline const std::filesystem::path& LegacyFuzzFolder() { return LegacyFuzzFolders().path; }

inline std::string WriteFuzzFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path.string();
}

}  // namespace zav_fuzz
