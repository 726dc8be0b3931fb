// A scratch folder for the legacy geodesy fuzz targets, which read grid and
// catalogue files from disk: made once per process under the temporary
// folder and removed at exit. The current folder is left alone (libFuzzer
// reads and writes its corpus by relative paths); the "PUBLIC" folder
// variable points into the scratch folder instead, so its Geo\Shift and
// Geo\NadCon folders are the first model folders searched.
#pragma once

#include <fcntl.h>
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
        shift = geo / "Shift";
    }
    ~LegacyFuzzFolderOwner()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path& Shift() const { return shift; }

private:
    std::filesystem::path shift;
};

inline const LegacyFuzzFolderOwner& LegacyFuzzFolders()
{
    static const LegacyFuzzFolderOwner owner;
    return owner;
}

inline const std::filesystem::path& LegacyFuzzFolder() { return LegacyFuzzFolders().path; }

// Replaces the file's contents by the bytes (a plain descriptor: a stream
// and its buffer per input cost more than the write).
inline void WriteFuzzBytes(const char* path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
    ::close(fd);
}

inline std::string WriteFuzzFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    WriteFuzzBytes(path.c_str(), data, size);
    return path.string();
}

}  // namespace zav_fuzz
