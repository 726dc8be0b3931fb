// A file of foundation/ipc other than shared_access.h reaches no view's
// address either, whatever spelling of a copy it would use: the segment
// hands out only accesses, which take offsets, and a record's words. (The
// source is compiled as the area's own files are, with its internal headers.)
// Kept: the bytes go in through the segment's access, answering.
// Broken: the view's address is taken for a struct assignment (1), a field
// written at it (2), std::uninitialized_copy (3), std::transform (4), a
// record laid over it (5); the place inside an access (6) or a record's
// words (7) is taken; a class derives from the segment to reach it (8).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/reader_count_record.h"
#include "foundation/ipc/shared_memory_segment.h"

#if !defined(ZAV_BREAK_RULE) || ZAV_BREAK_RULE != 8
bool Store(const Zav::SharedMemorySegment& segment, const IpcManagementRecord& record)
{
#if !defined(ZAV_BREAK_RULE)
    const Zav::SharedAccess access = segment.Access();
    return access.CopyIn(0, &record, sizeof record);
#else
    const unsigned char* from = reinterpret_cast<const unsigned char*>(&record);
#if ZAV_BREAK_RULE == 1
    *reinterpret_cast<IpcManagementRecord*>(segment.GetData()) = record;
#elif ZAV_BREAK_RULE == 2
    Zav::IpcLayout::Management::kSize.Write(*reinterpret_cast<IpcManagementRecord*>(segment.GetData()), record.size);
#elif ZAV_BREAK_RULE == 3
    std::uninitialized_copy(from, from + sizeof record, segment.GetData());
#elif ZAV_BREAK_RULE == 4
    std::transform(from, from + sizeof record, segment.GetData(), [](unsigned char b) { return b; });
#elif ZAV_BREAK_RULE == 5
    Zav::ReaderCountRecord counted(segment.GetData(), segment.GetSize());
    counted.SetCount(static_cast<std::int32_t>(from[0]));
#elif ZAV_BREAK_RULE == 6
    const Zav::SharedAccess access = segment.Access();
    std::memcpy(access.At(0, sizeof record), from, sizeof record);
#elif ZAV_BREAK_RULE == 7
    std::memcpy(segment.Words().At(0, sizeof record), from, sizeof record);
#endif
    return true;
#endif
}
#else
class Peek : public Zav::SharedMemorySegment {
public:
    using Zav::SharedMemorySegment::SharedMemorySegment;
    void* View() const { return GetData(); }
};
#endif
