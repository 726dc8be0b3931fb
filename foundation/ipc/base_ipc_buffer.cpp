// Zav::BaseIPCBuffer: owner of a buffer's data segment and its named lock.
#include "foundation/ipc/base_ipc_buffer.h"

namespace Zav {

BaseIPCBuffer::BaseIPCBuffer(const std::string& lockName) : lock_(lockName) {}

BaseIPCBuffer::~BaseIPCBuffer() = default;

}  // namespace Zav
