// A caller of the table handle uses its operations alone: tables and records
// from 1, a read answered by RecordCopy. Broken: it reaches the buffer inside
// (private), with blocks from 0 and a read answered by bool; or it derives
// from the handle (final).
#include "foundation/ipc/ipc_buffer.h"

#if !defined(ZAV_BREAK_RULE)
bool Read(CIpcBuffer& handle, void* to, UINT size)
{
    return handle.ReadRecord(1, 1, to, size) == CIpcBuffer::RecordCopy::Done;
}
#elif ZAV_BREAK_RULE == 1
bool Read(CIpcBuffer& handle, void* to, UINT size)
{
    return handle.m_buffer.ReadRecord(0, 0, to, size);
}
#elif ZAV_BREAK_RULE == 2
class Handle : public CIpcBuffer {
public:
    using CIpcBuffer::CIpcBuffer;
};
#endif
