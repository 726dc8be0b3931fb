// The TIN operations: tin_shift_operation reads a triangle-network model
// through the TIN loader registered for its format and corrects heights with
// it; tin_height_operation is the height correction a TIN geoid hands out
// (z - N forward, z + N back).
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "geo2/engine/loaders/tin_loader.h"
#include "geo2/engine/models/tin_shift.h"
#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

class tin_shift_operation : public operation {
 public:
  using scale_triple = std::array<double, 3>;
  // The failure mark of a point the TIN does not serve.
  static constexpr std::uint16_t kHeightFailed = 0x0200;

  // Both sides of `unit_flags` (degrees turned into radians) with their
  // tolerances, empty names, the type; no loader, an empty TIN. The scales
  // and the height offset are kept, not applied.
  tin_shift_operation(coordinate_kind unit_flags, int type, std::string format_name, const scale_triple& scales,
                      double height_offset);
  // The fields; the TIN starts empty and is read again from the path of the
  // other's loader (empty without one).
  tin_shift_operation(const tin_shift_operation& other);
  tin_shift_operation& operator=(const tin_shift_operation&) = delete;
  ~tin_shift_operation() override;

  // Deletes the loader.
  void release() override;
  // z - N for a source point inside the TIN; a point the TIN does not serve
  // is marked failed (0x200) and given by the result policy; a foreign point
  // goes to the input policy.
  coordinate_point forward(const coordinate_point& point) override;
  // z + N for a target point, the same failures.
  coordinate_point reverse(const coordinate_point& point) override;

  // Stores the unit flags and sets both sides' kinds (degrees as radians)
  // with their tolerances.
  void set_unit_flags(coordinate_kind unit_flags);
  void delete_loader() noexcept { loader_.reset(); }
  // A clone of the prototype registered under the format name, not read;
  // null without one.
  void fetch_loader();
  // Reads the TIN model file: a fresh loader clone, its set_file
  // (file_not_found passes unless quiet-fail is on), its load; areas without
  // rings are dropped, a point-only mesh is triangulated and pruned. Without
  // a loader, an unreadable file or a mesh that cannot be used (invalid,
  // not triangulable) the TIN is left empty and every point fails.
  void load(const std::string& file_name);

  const std::string& format_name() const noexcept { return format_name_; }
  coordinate_kind unit_flags() const noexcept { return unit_flags_; }
  const scale_triple& scales() const noexcept { return scales_; }
  double height_offset() const noexcept { return height_offset_; }
  tin_loader* loader() const noexcept { return loader_.get(); }
  const tin_shift& tin() const noexcept { return tin_; }

 protected:
  coordinate_kind unit_flags_;

 private:
  // One direction: forward gives z - N, reverse z + N.
  coordinate_point run(const coordinate_point& point, bool forward);

  std::string format_name_;
  scale_triple scales_;
  double height_offset_;
  std::unique_ptr<tin_loader> loader_;
  tin_shift tin_;
  // The TIN's current triangle is shared by prepare and apply: one pair at a
  // time.
  std::mutex mutex_;
};

class tin_height_operation : public tin_shift_operation {
 public:
  // Type 12; the stored unit flags get the height value bits (low four bits
  // cleared, 0xF0 set); then load(file_name).
  tin_height_operation(coordinate_kind unit_flags, const std::string& format_name, const scale_triple& scales,
                       double height_offset, const std::string& file_name);
  tin_height_operation(const tin_height_operation& other) = default;

  std::unique_ptr<operation> clone() const override;
};

}  // namespace Zav::geo2
