// The stacks through gdb in batch mode, bounded by timeout(1).
#include "tests/support/process_stacks.h"

#include <cstdio>
#include <string>

namespace zav_test {

std::string ProcessStacks(pid_t pid)
{
    // The id is a number: nothing of it reaches the shell as a word of its own.
    const std::string command = "timeout 60 gdb -nx -batch -p " + std::to_string(static_cast<long>(pid)) +
                                " -ex 'thread apply all bt' 2>&1";
    FILE* gdb = ::popen(command.c_str(), "r");
    if (gdb == nullptr) {
        return "(no stacks: gdb could not be run)";
    }
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, gdb)) > 0;) {
        text.append(chunk, got);
    }
    const int status = ::pclose(gdb);
    if (text.find("Thread ") == std::string::npos) {
        return "(no stacks of process " + std::to_string(static_cast<long>(pid)) + ": gdb ended with " +
               std::to_string(status) + ")\n" + text;
    }
    return text;
}

}  // namespace zav_test
