// Replays fuzzing seeds and minimised findings through a fuzz target's entry
// function, so the normal (GCC, sanitizer) test run checks every saved input.
//
//   zav_fuzz_replay <target> <file or folder>...
//
// The first argument names the target (an unknown name fails). The others are
// files or folders; folders are read one level deep, in name order. A missing
// folder counts as empty; the run fails when no input at all was found, so a
// lost corpus is noticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/replay_entries.h"

namespace {

const ZavFuzzEntry* FindEntry(const char* name)
{
    for (const ZavFuzzEntry* entry = kZavFuzzEntries; entry->name != nullptr; ++entry)
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

std::vector<std::filesystem::path> CollectInputs(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(arg, ec))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (std::filesystem::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        }
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv)
{
    const ZavFuzzEntry* entry = argc > 1 ? FindEntry(argv[1]) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "usage: zav_fuzz_replay <target> <file or folder>...; unknown target %s\n",
                     argc > 1 ? argv[1] : "(none)");
        return 2;
    }
    const auto inputs = CollectInputs(argc, argv);
    if (inputs.empty()) {
        std::fprintf(stderr, "no fuzz inputs found\n");
        return 1;
    }
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replay %s (%zu bytes)\n", path.c_str(), bytes.size());
        // A null pointer for an empty input, as libFuzzer may pass.
        entry->run(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
