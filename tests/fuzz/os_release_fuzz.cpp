// Fuzz target of the os-release reader behind the crash log's system line:
// any text gives a name of at most kRunningSystemNameMax bytes without
// control characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/running_system.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name = Zav::os_release_name(std::string_view(reinterpret_cast<const char*>(data), size));
    zav_fuzz::Check(name.size() <= Zav::kRunningSystemNameMax);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        zav_fuzz::Check(byte >= 0x20 && byte != 0x7F);
    }
    return 0;
}
