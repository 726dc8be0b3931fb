// The names of the shared buffers the controller lists in table 2 of the
// settings buffer: the computation results, the fix and the survey's data
// buffers, each in a record of its own.
#pragma once

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/mfc_string.h"

namespace Zav::display {

// The most bytes of a name: the record's size as the controller writes it.
inline constexpr UINT kBufferNameSize = 16;

// What reading one name came to: `copy` Done with the name (empty when the
// record holds none: empty, or a control byte in it), NoSuchRecord when
// table 2 has no such record, NotWhole when the copy met a shrink by another
// process (the settings buffer is broken, CIpcBuffer::CopyBroken; `name` is
// empty and names nothing).
struct [[nodiscard]] BufferNameRead {
    CIpcBuffer::RecordCopy copy;
    CString name;
};

// Record `r` of table 2 (from 1) of `settings`, whose lock the caller
// holds: at most kBufferNameSize bytes up to the first NUL. A record beyond
// the table's record count is NoSuchRecord.
BufferNameRead ReadBufferName(CIpcBuffer& settings, int r);

} // namespace Zav::display
