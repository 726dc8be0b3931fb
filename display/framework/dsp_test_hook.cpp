// The one test hook of the display, empty unless a test program set it.
#include "display/framework/dsp_test_hook.h"

#include <utility>

namespace Zav::display {

namespace {

DspTestHook& Hook()
{
    static DspTestHook hook;
    return hook;
}

} // namespace

DspTestHook SetDspTestHook(DspTestHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

void RunDspTestHook(const char* point)
{
    if (const DspTestHook& hook = Hook()) {
        hook(point);
    }
}

} // namespace Zav::display
