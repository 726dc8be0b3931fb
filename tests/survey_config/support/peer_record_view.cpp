// A faulty peer's own mapping of a buffer's data segment, by its name.
#include "tests/survey_config/support/peer_record_view.h"

#include <stdexcept>
#include <utility>

#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"

namespace zav_test {

// Opens the segment of the buffer a second time by its name and points at one record inside that
// separate mapping.
PeerRecordView::PeerRecordView(const CIpcBuffer& buffer, int t, int r)
{
    const std::string name = buffer.MappedSegmentName();
    handle_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    if (handle_ != nullptr) {
        view_ = MapViewOfFile(handle_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    }
    if (view_ == nullptr) {
        // The destructor does not run for a constructor that throws, so the handle is closed here.
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
        throw std::runtime_error("the peer could not map " + name);
    }
    // Records count from 1: record 3 starts two record sizes after the table's data offset.
    record_ = static_cast<volatile unsigned char*>(view_) + buffer.GetTableDataOffset(t) +
              std::size_t(r - 1) * buffer.GetRecordSize(t);
}

PeerRecordView::~PeerRecordView()
{
    UnmapViewOfFile(view_);
    CloseHandle(handle_);
}

} // namespace zav_test
