// The handler of shared buffers met broken for good.
#include "display/framework/broken_buffer.h"

#include <utility>

namespace Zav::display {
namespace {

BrokenBufferHandler& Handler()
{
    static BrokenBufferHandler handler;
    return handler;
}

} // namespace

BrokenBufferHandler SetBrokenBufferHandler(BrokenBufferHandler handler)
{
    std::swap(Handler(), handler);
    return handler;
}

void NoteBrokenBuffer(const CIpcBuffer& buffer)
{
    if (Handler()) {
        Handler()(buffer);
    }
}

} // namespace Zav::display
