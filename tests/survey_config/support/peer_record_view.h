// A faulty peer's own view of a record of a buffer's current data segment,
// mapped by the segment's name outside the buffer: for the tests whose peer
// rewrites a record's bytes outside the lock protocol while a reader copies
// it. The buffers hand out no address of their views; this peer's mapping is
// its own (scripts/check_view_copies names this file as the tests' one
// stand-in of such a peer).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/ipc/ipc_buffer.h"

namespace zav_test {

class PeerRecordView {
public:
    // Maps the data segment `buffer` holds mapped (it holds the lock, and
    // keeps the generation while the view is used) and finds record `r` of
    // table `t` (both from 1) by the buffer's checked layout. Throws
    // std::runtime_error when the segment cannot be mapped.
    PeerRecordView(const CIpcBuffer& buffer, int t, int r);
    ~PeerRecordView();
    PeerRecordView(const PeerRecordView&) = delete;
    PeerRecordView& operator=(const PeerRecordView&) = delete;

    // The record's bytes from `offset` on, in this peer's view.
    volatile unsigned char* At(std::size_t offset) const { return record_ + offset; }

private:
    void* handle_ = nullptr;
    void* view_ = nullptr;
    volatile unsigned char* record_ = nullptr;
};

} // namespace zav_test
