// Every copy's answer is used: a read hands over only a whole copy and a
// lost write is reported. Broken: one answer of each kind is dropped.
#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/shared_access.h"

// Puts nine copying calls on the table handle, the block buffer and a bare access through one
// function, adding their answers into the result; a ZAV_BREAK_RULE of 1 to 9 compiles just one of
// them, in the same order, with its answer unused.
int Copy(CIpcBuffer& handle, Zav::MultiIPCBuffer& buffer, unsigned char* bytes, UINT size)
{
#if !defined(ZAV_BREAK_RULE)
    int used = 0;
    // The comparison adds 1 for Done and 0 for any other RecordCopy.
    used += handle.ReadRecord(1, 1, bytes, size) == CIpcBuffer::RecordCopy::Done;
    used += handle.ReadTableBytes(1, 0, bytes, size) == CIpcBuffer::RecordCopy::Done;
    used += handle.WriteRecord(1, 1, bytes, size);
    used += handle.WriteTableBytes(1, 0, bytes, size);
    used += handle.ReadTable(1, bytes, size) == CIpcBuffer::RecordCopy::Done;
    used += handle.StoreTableDescriptor(1, handle.GetTableDescriptor(1));
    // Blocks count from 0 here, the handle's tables and records from 1.
    used += buffer.ReadBlock(0, 0, bytes, size);
    used += buffer.WriteRecord(0, 0, bytes, size);
    const Zav::SharedAccess access;
    // Both numbers are 0, so no bytes are asked for.
    used += access.CopyOut(bytes, 0, 0);
    return used;
#else
#if ZAV_BREAK_RULE == 1
    handle.ReadRecord(1, 1, bytes, size);
#elif ZAV_BREAK_RULE == 2
    handle.ReadTableBytes(1, 0, bytes, size);
#elif ZAV_BREAK_RULE == 3
    handle.WriteRecord(1, 1, bytes, size);
#elif ZAV_BREAK_RULE == 4
    handle.WriteTableBytes(1, 0, bytes, size);
#elif ZAV_BREAK_RULE == 5
    handle.ReadTable(1, bytes, size);
#elif ZAV_BREAK_RULE == 6
    handle.StoreTableDescriptor(1, handle.GetTableDescriptor(1));
#elif ZAV_BREAK_RULE == 7
    buffer.ReadBlock(0, 0, bytes, size);
#elif ZAV_BREAK_RULE == 8
    buffer.WriteRecord(0, 0, bytes, size);
#elif ZAV_BREAK_RULE == 9
    const Zav::SharedAccess access;
    access.CopyOut(bytes, 0, 0);
#endif
    // A value outside 1 to 9 leaves only this return, dropping no answer.
    return 0;
#endif
}
