// Fuzz target of the version-block reader behind CFileVersionReader: the
// input is a file's version resource, laid out in memory as
// GetFileVersionInfoA hands it over (the resource, then as much zeroed room
// again for the texts' ANSI copies). Every value the settings store and the
// about boxes ask for is looked up; what is found lies inside the block.
// GetFileVersionInfoA gives only the program's own resource, whose root node
// lies within it, so blocks whose root claims more are not tried.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/version_info.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 0xFFFF) return 0;
    const std::size_t root = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8;
    if (root > size) return 0;
    const std::size_t aligned = (size + 3) & ~std::size_t{3};
    std::vector<BYTE> block(2 * aligned, 0);
    std::copy(data, data + size, block.begin());
    const BYTE* const begin = block.data();
    const BYTE* const end = begin + block.size();

    for (const char* name : {"ProductVersion", "FileVersion", "CompanyName", "FileDescription", "InternalName",
                             "LegalCopyright", "OriginalFilename", "ProductName", "Comments", "PrivateBuild"}) {
        for (const char* table : {"\\StringFileInfo\\040904b0\\", "\\StringFileInfo\\040904E4\\"}) {
            const std::string sub_block = std::string(table) + name;
            void* text = nullptr;
            UINT length = 0;
            if (!VerQueryValueA(block.data(), sub_block.c_str(), &text, &length)) {
                Check(text == nullptr && length == 0);
                continue;
            }
            const auto* at = static_cast<const BYTE*>(text);
            Check(at >= begin && at + length <= end);
        }
    }
    for (const char* sub_block : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo"}) {
        void* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block.data(), sub_block, &value, &length)) {
            const auto* at = static_cast<const BYTE*>(value);
            Check(at >= begin && at + length <= end);
        }
    }
    return 0;
}
