// Test geoids that open no grid file: their shift object hands out a fixed
// shift operation of a chosen separation, and every geoid records its tag (the
// prototype it was cloned from) and counts its destructions.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/shift.h"
#include "geo2/engine/operations/fixed_shift_operation.h"

namespace zav_test {

inline std::atomic<int>& test_geoids_destroyed() {
  static std::atomic<int> count{0};
  return count;
}

// A shift whose operation subtracts the separation from heights (type 13).
class test_shift : public Zav::geo2::shift {
 public:
  explicit test_shift(double separation) : shift("test shift", 0), separation_(separation) {}
  std::int32_t operation_type() const override { return 13; }
  std::unique_ptr<Zav::geo2::shift> clone() const override { return std::make_unique<test_shift>(*this); }
  std::unique_ptr<Zav::geo2::operation> create_operation() const override {
    return std::make_unique<Zav::geo2::fixed_shift_operation>(Zav::geo2::vertex{0, 0, -separation_}, "", -1);
  }

 private:
  double separation_;
};

// A geoid of a tagged kind; its separation is its max value parameter (21).
class test_geoid : public Zav::geo2::geoid {
 public:
  explicit test_geoid(std::string tag = "test") : tag_(std::move(tag)) {}
  test_geoid(const test_geoid& other) = default;
  test_geoid& operator=(const test_geoid& other) = default;
  ~test_geoid() override { ++test_geoids_destroyed(); }

  std::unique_ptr<Zav::geo2::geoid> clone() const override { return std::make_unique<test_geoid>(*this); }
  std::unique_ptr<Zav::geo2::shift> build_shift() const override {
    return std::make_unique<test_shift>(max_value());
  }
  const std::string& tag() const { return tag_; }

 private:
  std::string tag_;
};

// A geoid with the name, model id and separation.
inline test_geoid named_geoid(const std::string& name, int model_id, double separation = 10.0) {
  test_geoid g;
  g.set_name(name);
  g.set_model_id(model_id, false);
  g.set_max_value(separation, false);
  return g;
}

}  // namespace zav_test
