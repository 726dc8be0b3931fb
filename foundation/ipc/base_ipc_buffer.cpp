// Zav::BaseIPCBuffer: owner of a buffer's data segment and its named lock.
#include "foundation/ipc/base_ipc_buffer.h"

#include "foundation/ipc/shared_memory_segment.h"

namespace Zav {

BaseIPCBuffer::BaseIPCBuffer(const std::string& lockName) : lock_(lockName) {}

BaseIPCBuffer::~BaseIPCBuffer() = default;

}  // namespace Zav
