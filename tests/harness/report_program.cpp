// A program for the harness's own test (verdict_check) that prints a long
// sanitizer report itself, as the sanitizers print one without symbols:
// thirty frames of functions of its own in the form of this toolchain's
// runtime, one in the form of clang's (with its BuildId), one in no module,
// and the report's SUMMARY line. Every frame of its own must come out named
// by tests/support/with_symbolized_reports, and the SUMMARY line with them.
// Registered only inside that check's own CTest project.
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

template <int N>
__attribute__((noinline)) int ReportFrame(int depth)
{
    return depth + N;
}

namespace {

// Where this program was loaded: the first module dl_iterate_phdr names.
std::uintptr_t LoadBase()
{
    std::uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
            return 1;
        },
        &base);
    return base;
}

template <std::size_t... N>
void PrintFrames(const std::string& module, std::uintptr_t base, std::index_sequence<N...>)
{
    const std::uintptr_t addresses[] = {reinterpret_cast<std::uintptr_t>(&ReportFrame<static_cast<int>(N)>)...};
    int index = 0;
    for (std::uintptr_t address : addresses) {
        std::printf("    #%d 0x%lx  (%s+0x%lx)\n", index++, static_cast<unsigned long>(address), module.c_str(),
                    static_cast<unsigned long>(address - base));
    }
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(&ReportFrame<99>);
    std::printf("    #%d 0x%lx  (%s+0x%lx) (BuildId: 0123456789abcdef0123456789abcdef01234567)\n", index++,
                static_cast<unsigned long>(last), module.c_str(), static_cast<unsigned long>(last - base));
    std::printf("    #%d 0x%lx  (<unknown module>)\n", index, 0x10UL);
}

} // namespace

int main()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return 1;
    }
    const std::string module(path, static_cast<std::size_t>(n));
    std::printf("=================================================================\n");
    std::printf("==%d==ERROR: LeakSanitizer: detected memory leaks (printed by the harness's report program)\n",
                static_cast<int>(::getpid()));
    std::printf("\nDirect leak of 48 byte(s) in 1 object(s) allocated from:\n");
    PrintFrames(module, LoadBase(), std::make_index_sequence<30>());
    std::printf("\nSUMMARY: AddressSanitizer: 48 byte(s) leaked in 1 allocation(s).\n");
    return 0;
}
