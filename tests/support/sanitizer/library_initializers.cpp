// Linked into every program of the sanitizer tree: LeakSanitizer does not
// check what the shared libraries allocate in their own initializers, which
// all run before any code of the program (the first entry of the program's
// pre-initializers stops the checks, the first of its own initializers
// starts them again). GLib allocates its first quark table there and lets it
// go, by design, once a process holds more quarks than it has room for; the
// frame-pointer unwinder ends that block's stack in GLib's allocator, so no
// suppression could tell it from a block our code takes from g_malloc. The
// program's own initializers and everything after them are checked.
#include <sanitizer/lsan_interface.h>

namespace {

void StopCheckingLibraryInitializers() { __lsan_disable(); }

__attribute__((constructor(101))) void CheckFromTheProgramsOwnInitializers() { __lsan_enable(); }

__attribute__((section(".preinit_array"), used)) void (*const kBeforeTheLibraryInitializers)() =
    StopCheckingLibraryInitializers;

}  // namespace
