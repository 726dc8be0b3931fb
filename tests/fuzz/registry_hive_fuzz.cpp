// Fuzz target of the registry hive files: the input is a hive file image.
// It is parsed; a tree that parses writes an image that parses to the same
// tree. Then the image is the current user's hive file of a registry folder
// of this process's own (replaced by rename, as a writer leaves it), and the
// registry is walked through the Win32 calls (keys, sub-keys, values), and a
// settings store whose key the hive holds reads every value by every type.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "foundation/settings/registry_key_path.h"
#include "foundation/settings/zav_registry.h"
#include "platform/win32/registry.h"
#include "platform/win32/registry_hive_format.h"
#include "tests/fuzz/settings_store_fuzz_reads.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

// The registry folder, made once per process and removed at exit.
struct RegistryFolder {
    std::filesystem::path path;
    RegistryFolder()
        : path(std::filesystem::temp_directory_path() / ("zav-registry-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
        ::setenv(Zav::platform::kRegistryFolderVariable, path.c_str(), 1);
    }
    ~RegistryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const RegistryFolder& TheRegistryFolder()
{
    static const RegistryFolder folder;
    return folder;
}

// The application and section of the store the seeds were written by.
constexpr const char* kApplication = "Marivane";
constexpr const char* kSection = "Fuzz";
constexpr int kProduct = 11;
constexpr int kArea = 2;

void Walk(HKEY key, int depth, int& budget)
{
    DWORD subkeys = 0;
    DWORD values = 0;
    DWORD longest_name = 0;
    DWORD longest_value_name = 0;
    DWORD longest_data = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, &longest_name, nullptr, &values,
                         &longest_value_name, &longest_data, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0; i < values && budget > 0; ++i, --budget) {
        char name[256] = {};
        DWORD name_size = sizeof name;
        DWORD type = 0;
        BYTE data[64] = {};
        DWORD data_size = sizeof data;
        const LONG rc = RegEnumValueA(key, i, name, &name_size, nullptr, &type, data, &data_size);
        Check(rc != ERROR_SUCCESS || data_size <= sizeof data);
        if (rc == ERROR_SUCCESS) {
            DWORD size = 0;
            (void)RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        }
    }
    if (depth >= 8) return;
    for (DWORD i = 0; i < subkeys && budget > 0; ++i, --budget) {
        char name[256] = {};
        DWORD name_size = sizeof name;
        if (RegEnumKeyExA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
        Walk(child, depth + 1, budget);
        RegCloseKey(child);
    }
}

// Every value of the store's key, read by every type.
void ReadHive()
{
    const CString path = BuildKeyPath(kApplication, kSection, kProduct, kArea) + "\\Settings";
    HKEY key = nullptr;
    // Only a key the file holds: opening a missing one would write the hive.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    CZAVRegistry store(kApplication, kSection, kProduct, kArea, HKEY_CURRENT_USER, 0);
    for (DWORD i = 0; i < 64; ++i) {
        char name[256] = {};
        DWORD name_size = sizeof name;
        if (RegEnumValueA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        zav_fuzz::ReadEveryType(store, name);
    }
    zav_fuzz::ReadRecords(store);
    RegCloseKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const BYTE> image(data, size);
    std::string why;
    const auto tree = Zav::platform::parse_registry_tree(image, &why);
    if (tree) {
        const std::vector<BYTE> written = Zav::platform::serialize_registry_tree(*tree);
        std::string again_why;
        const auto again = Zav::platform::parse_registry_tree(written, &again_why);
        Check(again && again->keys() == tree->keys() && again->next_id() == tree->next_id());
    } else {
        Check(!why.empty());
    }

    const std::filesystem::path& folder = TheRegistryFolder().path;
    const std::filesystem::path hive = Zav::platform::registry_hive_file(HKEY_CURRENT_USER);
    const std::filesystem::path staged = folder / "staged";
    std::ofstream(staged, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::filesystem::rename(staged, hive);

    int budget = 512;
    Walk(HKEY_CURRENT_USER, 0, budget);
    ReadHive();
    return 0;
}
