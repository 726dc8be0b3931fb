// Replays fuzzing seeds and minimised findings through a fuzz target's entry
// function, so the normal (GCC, sanitizer) test run checks every saved input.
//
//   zav_fuzz_replay <target> <file or folder>...
//   zav_fuzz_replay --every <folder>...
//
// The first form names the target (an unknown name fails); the others are
// files or folders, folders read one level deep, in name order. The second
// replays every target of the program, one after another in this process,
// over <folder>/<target> of each folder given (the test run's form: one
// process instead of one per target, each of which cost more than its
// inputs). A missing folder counts as empty; a target for which no input at
// all was found fails the run, named, so a lost corpus is noticed.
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

std::vector<std::filesystem::path> CollectInputs(const std::vector<std::filesystem::path>& args)
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& arg : args) {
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

// Replays the inputs under <args> through <entry>; false when there were none.
bool Replay(const ZavFuzzEntry& entry, const std::vector<std::filesystem::path>& args)
{
    const auto inputs = CollectInputs(args);
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no fuzz inputs found\n", entry.name);
        return false;
    }
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replay %s (%zu bytes)\n", path.c_str(), bytes.size());
        // A null pointer for an empty input, as libFuzzer may pass.
        entry.run(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }
    std::printf("%s: %zu inputs replayed\n", entry.name, inputs.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--every") == 0) {
        bool found = true;
        for (const ZavFuzzEntry* entry = kZavFuzzEntries; entry->name != nullptr; ++entry) {
            std::vector<std::filesystem::path> folders;
            for (int i = 2; i < argc; ++i)
                folders.push_back(std::filesystem::path(argv[i]) / entry->name);
            found = Replay(*entry, folders) && found;
        }
        return found ? 0 : 1;
    }
    const ZavFuzzEntry* entry = argc > 1 ? FindEntry(argv[1]) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "usage: zav_fuzz_replay <target> <file or folder>... | --every <folder>...; "
                             "unknown target %s\n",
                     argc > 1 ? argv[1] : "(none)");
        return 2;
    }
    return Replay(*entry, std::vector<std::filesystem::path>(argv + 2, argv + argc)) ? 0 : 1;
}
