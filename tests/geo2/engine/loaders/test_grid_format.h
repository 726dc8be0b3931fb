// A test-only grid format over float and data_record_2d<float>: a 16-byte
// header of zeros, then the records of one grid stored with columns and rows
// each ascending or descending, an optional leading record per row and
// either byte order. The layout is fixed by the test, not read from the file.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "geo2/engine/loaders/grid_data_loader.h"

namespace zav_test {

struct test_layout {
  Zav::geo2::grid_limits x{0, 9, 1};
  Zav::geo2::grid_limits y{0, 7, 1};
  bool columns_up = true;
  bool rows_up = true;
  unsigned prefix = 0;
  bool reversed = false;
  unsigned columns() const { return static_cast<unsigned>((x.max - x.min) / x.step + 1.5); }
  unsigned rows() const { return static_cast<unsigned>((y.max - y.min) / y.step + 1.5); }
};

constexpr std::uint64_t kTestHeaderSize = 16;

class test_grid_loader : public Zav::geo2::grid_data_loader<float, Zav::geo2::data_record_2d<float>> {
 public:
  explicit test_grid_loader(const test_layout& layout) : layout_(layout) {}
  void register_loader() override {}
  std::unique_ptr<Zav::geo2::grid_loader> clone() const override {
    return std::unique_ptr<Zav::geo2::grid_loader>(new test_grid_loader(*this));
  }
  unsigned record_size() const override { return sizeof(float); }
  bool columns_ascending() const override { return layout_.columns_up; }
  bool rows_ascending() const override { return layout_.rows_up; }
  bool read_header() override {
    if (header_read_) return true;
    if (!open_file()) return false;
    x_limits_ = layout_.x;
    y_limits_ = layout_.y;
    data_offset_ = kTestHeaderSize;
    row_prefix_ = layout_.prefix;
    byte_order_ = layout_.reversed ? -1 : 0;
    header_read_ = true;
    return true;
  }

 private:
  test_grid_loader(const test_grid_loader& other) : grid_data_loader(other), layout_(other.layout_) {}
  test_layout layout_;
};

// The logical value pair of node (column, row) counted in increasing x and y.
inline float first_at(unsigned c, unsigned r) { return static_cast<float>(10000 + r * 100 + c); }
inline float second_at(unsigned c, unsigned r) { return static_cast<float>(-(static_cast<int>(r) * 100 + static_cast<int>(c)) - 1); }

inline void put_float(std::string& out, float value, bool reversed) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  if (reversed) std::reverse(bytes, bytes + 4);
  out.append(bytes, 4);
}

// The file bytes of the layout holding first_at/second_at pairs (pairs) or
// first_at alone (values); prefix records hold 9999.
inline std::string test_grid_bytes(const test_layout& layout, bool pairs = true) {
  std::string out(kTestHeaderSize, '\0');
  const unsigned columns = layout.columns();
  const unsigned rows = layout.rows();
  for (unsigned sr = 0; sr < rows; ++sr) {
    const unsigned r = layout.rows_up ? sr : rows - 1 - sr;
    for (unsigned p = 0; p < layout.prefix; ++p) {
      put_float(out, 9999, layout.reversed);
      if (pairs) put_float(out, 9999, layout.reversed);
    }
    for (unsigned sc = 0; sc < columns; ++sc) {
      const unsigned c = layout.columns_up ? sc : columns - 1 - sc;
      put_float(out, first_at(c, r), layout.reversed);
      if (pairs) put_float(out, second_at(c, r), layout.reversed);
    }
  }
  return out;
}

}  // namespace zav_test
