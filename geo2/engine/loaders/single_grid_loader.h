// Zav::geo2::single_grid_loader, the frame the one-grid binary format loaders share:
// 4-byte cells, ascending columns, and the read-once header step (read the head,
// decode it with the format's own rule, check it, keep it) so a format states only its layout.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "geo2/engine/loaders/grid_data_loader.h"
#include "geo2/engine/loaders/grid_header.h"

namespace Zav::geo2 {

template <class Value>
class single_grid_loader : public grid_data_loader<Value, data_record_2d<Value>> {
 public:
  unsigned record_size() const override { return 4; }
  bool columns_ascending() const override { return true; }
  // The kept result once read (the file is not touched again). False with
  // the flag clear and nothing changed for a file shorter than the header,
  // a failed check or a header whose grid the file does not hold; a file
  // that cannot be opened goes through throw_file_not_found.
  bool read_header() override = 0;

 protected:
  single_grid_loader() = default;
  single_grid_loader(const single_grid_loader& other) : grid_data_loader<Value, data_record_2d<Value>>(other) {}

  // read_header's common body under the loader's lock: true at once when the
  // header is already kept; else reads `size` bytes (data offset preset to
  // `size`), has `decode(head, out)` fill the header (false: rejected), runs
  // the common checks, keeps limits, offsets, byte order and file size as the
  // one grid, sets the flag and then calls `taken()` for the format's own
  // follow-up. A file that cannot be opened goes through throw_file_not_found.
  template <class Decode, class Taken>
  bool read_single_header(std::size_t size, Decode&& decode, Taken&& taken) {
    std::lock_guard<std::recursive_mutex> lock(this->mutex_);
    if (this->header_read_) return true;
    grid_header header;
    header.data_offset = size;
    const header_result result = read_grid_header(this->path_, size, header, decode);
    if (result == header_result::missing) {
      throw_file_not_found(this->path_);
      return false;
    }
    if (result != header_result::ok) return false;
    this->x_limits_ = header.x;
    this->y_limits_ = header.y;
    this->data_offset_ = header.data_offset;
    this->row_prefix_ = header.column_offset;
    this->byte_order_ = header.byte_order;
    this->file_size_ = header.file_length;
    this->grid_count_ = 1;
    this->header_read_ = true;
    taken();
    return true;
  }

  template <class Decode>
  bool read_single_header(std::size_t size, Decode&& decode) {
    return read_single_header(size, decode, [] {});
  }
};

}  // namespace Zav::geo2
