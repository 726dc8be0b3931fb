// The display's test hook as every shipped program has it: none. Weak, so
// that a test program's own definition takes its place when it is linked.
#include "display/framework/dsp_test_hook.h"

namespace Zav::display {

[[gnu::weak]] void RunDspTestHook(const char* /*point*/) {}

} // namespace Zav::display
