// Zav::geo2::grid_data_loader, the typed reads of a grid format over its
// one-value record R1 and two-value record R2: whole grid, ranges, rectangles
// and windows, each converting raw records with the value settings (null
// test on the raw values, then the applied scales).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <type_traits>

#include "geo2/engine/loaders/grid_loader.h"

namespace Zav::geo2 {

// A plain two-value record: the first stored value, then the second.
template <class T>
struct data_record_2d {
  T first;
  T second;
};
static_assert(sizeof(data_record_2d<float>) == 8);
static_assert(sizeof(data_record_2d<int>) == 8);

// The hook of a two-value record: which stored value (0 or 1) is the first
// component, and the type of its stored values. A format specialises it.
template <class R2>
struct record_2d_traits;

template <class T>
struct record_2d_traits<data_record_2d<T>> {
  using value_type = T;
  static constexpr int first_index = 0;
};

// The hook of a one-value record: its stored value type; the value is the
// record's first bytes.
template <class R1>
struct record_1d_traits {
  using value_type = R1;
};

namespace detail {

// A stored value of T at `bytes`, byte-reversed when asked.
template <class T>
double stored_value(const char* bytes, bool reversed) {
  static_assert(std::is_arithmetic_v<T>);
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, bytes, sizeof(T));
  if (reversed) std::reverse(raw, raw + sizeof(T));
  T value;
  std::memcpy(&value, raw, sizeof(T));
  return static_cast<double>(value);
}

}  // namespace detail

template <class R1, class R2>
class grid_data_loader : public grid_loader {
 public:
  using grid_loader::grid_loader;

  bool read_range(std::uint64_t first, std::uint64_t count, vertices& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    out.resize(static_cast<std::size_t>(count));
    std::size_t k = 0;
    return walk_range(first, count, sizeof(R2), [&](const char* p) {
      double a, b;
      convert2(p, a, b);
      out[k++] = {a, b};
    });
  }
  bool read_range(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, vertices& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    out.resize(rectangle_size(c0, c1, r0, r1));
    std::size_t k = 0;
    return walk_rectangle(c0, c1, r0, r1, sizeof(R2), [&](const char* p) {
      double a, b;
      convert2(p, a, b);
      out[k++] = {a, b};
    });
  }
  bool read_range(std::uint64_t first, std::uint64_t count, values& first_out, values& second_out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    first_out.resize(static_cast<std::size_t>(count));
    second_out.resize(static_cast<std::size_t>(count));
    std::size_t k = 0;
    return walk_range(first, count, sizeof(R2), [&](const char* p) {
      convert2(p, first_out[k], second_out[k]);
      ++k;
    });
  }
  bool read_range(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, values& first_out,
                  values& second_out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::size_t n = rectangle_size(c0, c1, r0, r1);
    first_out.resize(n);
    second_out.resize(n);
    std::size_t k = 0;
    return walk_rectangle(c0, c1, r0, r1, sizeof(R2), [&](const char* p) {
      convert2(p, first_out[k], second_out[k]);
      ++k;
    });
  }
  bool read_range(std::uint64_t first, std::uint64_t count, values& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    out.resize(static_cast<std::size_t>(count));
    std::size_t k = 0;
    return walk_range(first, count, sizeof(R1), [&](const char* p) { out[k++] = convert1(p); });
  }
  bool read_range(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, values& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    out.resize(rectangle_size(c0, c1, r0, r1));
    std::size_t k = 0;
    return walk_rectangle(c0, c1, r0, r1, sizeof(R1), [&](const char* p) { out[k++] = convert1(p); });
  }

  bool read_data(vertices& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return read_whole(sizeof(R2), [&](std::size_t n) { out.resize(n); },
                      [&](bool all, std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1) {
                        const bool ok = all ? read_range(std::uint64_t{0}, out.size(), out)
                                            : read_range(c0, c1, r0, r1, out);
                        return ok && out.size() == static_cast<std::size_t>(columns_) * rows_;
                      });
  }
  bool read_data(values& first_out, values& second_out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return read_whole(sizeof(R2),
                      [&](std::size_t n) {
                        first_out.resize(n);
                        second_out.resize(n);
                      },
                      [&](bool all, std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1) {
                        return all ? read_range(std::uint64_t{0}, first_out.size(), first_out, second_out)
                                   : read_range(c0, c1, r0, r1, first_out, second_out);
                      });
  }
  bool read_data(values& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return read_whole(sizeof(R1), [&](std::size_t n) { out.resize(n); },
                      [&](bool all, std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1) {
                        return all ? read_range(std::uint64_t{0}, out.size(), out) : read_range(c0, c1, r0, r1, out);
                      });
  }

  bool read_data_around(double x, double y, values& first_out, values& second_out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::int64_t column, row;
    if (!cell_of(x, y, column, row)) return false;
    return read_data_around(column, row, first_out, second_out);
  }
  bool read_data_around(std::int64_t column, std::int64_t row, values& first_out, values& second_out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    unsigned edge = 0;
    if (!load_window(column, row, edge, sizeof(R2))) return false;
    const std::size_t n = static_cast<std::size_t>(edge) * edge;
    first_out.resize(n);
    second_out.resize(n);
    for (std::size_t k = 0; k < n; ++k) convert2(buffer_.data() + k * sizeof(R2), first_out[k], second_out[k]);
    loaded_ = true;
    buffer_.clear();
    return true;
  }
  bool read_data_around(double x, double y, values& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::int64_t column, row;
    if (!cell_of(x, y, column, row)) return false;
    return read_data_around(column, row, out);
  }
  bool read_data_around(std::int64_t column, std::int64_t row, values& out) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    unsigned edge = 0;
    if (!load_window(column, row, edge, sizeof(R1))) return false;
    const std::size_t n = static_cast<std::size_t>(edge) * edge;
    out.resize(n);
    for (std::size_t k = 0; k < n; ++k) out[k] = convert1(buffer_.data() + k * sizeof(R1));
    loaded_ = true;
    buffer_.clear();
    return true;
  }

 protected:
  grid_data_loader(const grid_data_loader& other) : grid_loader(other) {}

  // One raw one-value record: the null value itself when the raw value is
  // within 1e-4 of it, else the value × applied scale x.
  double convert1(const char* p) {
    using T = typename record_1d_traits<R1>::value_type;
    last_first_ = detail::stored_value<T>(p, byte_order_ == -1);
    if (has_null_value_ && std::fabs(last_first_ - null_value_) <= 1e-4) return null_value_;
    return last_first_ * applied_scale_x_;
  }
  // One raw two-value record: both outputs null when either raw component is
  // within 1e-4 of the null value, else (first × a, second × b).
  void convert2(const char* p, double& first, double& second) {
    using traits = record_2d_traits<R2>;
    using T = typename traits::value_type;
    constexpr int second_index = 1 - traits::first_index;
    const bool reversed = byte_order_ == -1;
    last_first_ = detail::stored_value<T>(p + traits::first_index * sizeof(T), reversed);
    last_second_ = detail::stored_value<T>(p + second_index * sizeof(T), reversed);
    if (has_null_value_ &&
        (std::fabs(last_first_ - null_value_) <= 1e-4 || std::fabs(last_second_ - null_value_) <= 1e-4)) {
      first = second = null_value_;
      return;
    }
    first = last_first_ * applied_scale_x_;
    second = last_second_ * applied_scale_y_;
  }

 private:
  // Records of the buffer (the whole file) addressed from the data offset.
  // Stored row r begins at r × (columns + prefix) and holds the prefix
  // records before its values. False when a record lies beyond the buffer.
  bool record_at(std::uint64_t stored_index, std::size_t record_bytes, const char*& p) const {
    const std::uint64_t offset = data_offset_ + stored_index * record_bytes;
    if (offset > buffer_.size() || buffer_.size() - offset < record_bytes) return false;
    p = buffer_.data() + offset;
    return true;
  }

  template <class F>
  bool walk_range(std::uint64_t first, std::uint64_t count, std::size_t record_bytes, F&& take) {
    if (columns_ == 0) return false;
    const std::uint64_t stored_columns = static_cast<std::uint64_t>(columns_) + row_prefix_;
    for (std::uint64_t index = first; index < first + count; ++index) {
      const std::uint64_t stored = (index / columns_) * stored_columns + row_prefix_ + index % columns_;
      const char* p = nullptr;
      if (!record_at(stored, record_bytes, p)) return false;
      take(p);
    }
    return true;
  }

  static std::size_t rectangle_size(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1) {
    const std::uint64_t w = static_cast<std::uint64_t>(c1 > c0 ? c1 - c0 : c0 - c1);
    const std::uint64_t h = static_cast<std::uint64_t>(r1 > r0 ? r1 - r0 : r0 - r1);
    return static_cast<std::size_t>(w * h);
  }

  template <class F>
  bool walk_rectangle(std::int64_t c0, std::int64_t c1, std::int64_t r0, std::int64_t r1, std::size_t record_bytes,
                      F&& take) {
    const std::int64_t dc = c1 >= c0 ? 1 : -1;
    const std::int64_t dr = r1 >= r0 ? 1 : -1;
    const std::uint64_t stored_columns = static_cast<std::uint64_t>(columns_) + row_prefix_;
    for (std::int64_t r = r0; r != r1; r += dr) {
      for (std::int64_t c = c0; c != c1; c += dc) {
        if (r < 0 || c < 0 || static_cast<std::uint64_t>(c) >= columns_) return false;
        const std::uint64_t stored =
            static_cast<std::uint64_t>(r) * stored_columns + row_prefix_ + static_cast<std::uint64_t>(c);
        const char* p = nullptr;
        if (!record_at(stored, record_bytes, p)) return false;
        take(p);
      }
    }
    return true;
  }

  // The whole-grid read: the file into the buffer, outputs sized, the range
  // or rectangle read in the scan order, then the window set to the grid.
  template <class Size, class Read>
  bool read_whole(std::size_t record_bytes, Size&& size, Read&& read) {
    bool ok = false;
    try {
      if (!load_whole_file(static_cast<unsigned>(record_bytes))) return false;
      size(static_cast<std::size_t>(columns_) * rows_);
      const scan_range order = scan_order();
      if (columns_ascending() && rows_ascending())
        ok = read(true, 0, 0, 0, 0);
      else
        ok = read(false, order.start_column, order.end_column, order.start_row, order.end_row);
    } catch (const std::exception&) {
      buffer_.clear();
      loaded_ = false;
      throw_file_not_found(path_);
      return false;
    }
    finish_whole_read(ok);
    return ok;
  }

  double last_first_ = 0;
  double last_second_ = 0;
};

}  // namespace Zav::geo2
