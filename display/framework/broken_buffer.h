// A shared buffer whose lock found one of its objects broken for good
// (another process shrank, overwrote or removed it, and it could not be
// opened again by its name) can no longer be read: that is a fault of the
// run, never a read skipped to its end. Whoever meets it tells the one
// handler the application installed, which ends the display with the exit
// code that tells its controller.
#pragma once

#include <functional>

class CIpcBuffer;

namespace Zav::display {

using BrokenBufferHandler = std::function<void(const CIpcBuffer& buffer)>;

// Installs `handler` and returns the one it replaces (empty: none). Install
// before the worker starts.
BrokenBufferHandler SetBrokenBufferHandler(BrokenBufferHandler handler);

// Tells the handler that `buffer`'s last lock was refused on a broken object
// (CIpcBuffer::LOCK_BROKEN); nothing without a handler.
void NoteBrokenBuffer(const CIpcBuffer& buffer);

} // namespace Zav::display
