// A file outside foundation/ipc reaches no view's address. The segment and
// its reopen are internal to foundation/ipc: their headers do not compile
// anywhere else, and the public headers only name them. Where they are
// forced in, the segment's view is still private, and neither an access nor
// a record's words hand one out.
// Kept: the file copies through a buffer, the copy answering.
// Broken: it reopens a segment by name and copies into its view (1; 2 with
// the internal headers forced in); it makes a segment of a type named by a
// pasted macro (3; 4 forced in); it takes the place an access or a
// record's words hold (5, 6).
#include <cstring>
#include <string>

#include "foundation/ipc/multi_ipc_buffer.h"

#if ZAV_BREAK_RULE == 2 || ZAV_BREAK_RULE == 4
#define ZAV_FOUNDATION_IPC_INTERNAL
#endif
#if ZAV_BREAK_RULE == 1 || ZAV_BREAK_RULE == 2
#include "foundation/ipc/segment_reopen.h"
#elif ZAV_BREAK_RULE == 4
#include "foundation/ipc/shared_memory_segment.h"
#endif

#define ZAV_PASTE(a, b) a##b

bool Copy(Zav::MultiIPCBuffer& buffer, const std::string& segment, const unsigned char* from, std::size_t n)
{
#if !defined(ZAV_BREAK_RULE)
    static_cast<void>(segment);
    return buffer.WriteBlock(0, 0, from, n);
#else
    static_cast<void>(buffer);
    static_cast<void>(segment);
#if ZAV_BREAK_RULE == 1 || ZAV_BREAK_RULE == 2
    auto view = Zav::SegmentReopen(segment, "x").Reopen(1000);
    std::memcpy(view->GetData(), from, n);
#elif ZAV_BREAK_RULE == 3 || ZAV_BREAK_RULE == 4
    Zav::ZAV_PASTE(SharedMemory, Segment) made(segment, n, nullptr);
    std::memcpy(made.GetData(), from, n);
#elif ZAV_BREAK_RULE == 5
    const Zav::SharedAccess access;
    std::memcpy(access.view_, from, n);
#elif ZAV_BREAK_RULE == 6
    unsigned char record[16] = {};
    std::memcpy(Zav::SharedWords::OfOwnMemory(record, sizeof record).bytes_, from, n);
#endif
    return true;
#endif
}
