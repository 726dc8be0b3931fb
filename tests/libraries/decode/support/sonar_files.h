// The sample sonar files of the shared data folder (../shared/data/sonar/
// from the project root, or $ZAV_SHARED_DATA/sonar) and walkers over their
// datagrams: EM files put a 4-byte little-endian length word before each
// datagram, KMALL datagrams start with their own 32-bit size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Zav::decode::test {

// The sonar folder, or nullopt when absent.
std::optional<std::filesystem::path> sonar_dir();
// The named file of the sonar folder, or nullopt when it is absent.
std::optional<std::filesystem::path> sonar_file(const std::string& name);
std::vector<uint8_t> read_file(const std::filesystem::path& path);

struct datagram_span {
    const uint8_t* data;
    int length;
};

// Datagrams of an EM stream (the bytes after each length word). Stops at the
// first length word that does not fit; `complete` says whether every byte was
// used.
std::vector<datagram_span> em_datagrams(const std::vector<uint8_t>& file, bool* complete = nullptr);
// Datagrams of a KMALL stream, each with its size word and trailing copy.
std::vector<datagram_span> kmall_datagrams(const std::vector<uint8_t>& file, bool* complete = nullptr);
// The 4-character type of a KMALL datagram ("#MWC"), empty when too short.
std::string kmall_type(const datagram_span& datagram);

}  // namespace Zav::decode::test

// Skips the running test with a message when the sample file is absent.
#define ZAV_REQUIRE_SONAR_FILE(path, name)                                                      \
    const auto path##_found = ::Zav::decode::test::sonar_file(name);                            \
    if (!path##_found)                                                                          \
        GTEST_SKIP() << "sample sonar file " << (name)                                          \
                     << " not found (../shared/data/sonar/ beside the project or $ZAV_SHARED_DATA)"; \
    const std::filesystem::path path = *path##_found
