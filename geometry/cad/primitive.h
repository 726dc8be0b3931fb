// The base of every CAD primitive: five attribute tables keyed by
// four-character tags (or plain numbers) and an id. Trees of primitives are
// what the graphics-file reader builds and what the geodesy loaders visit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/cad/attribute_map.h"

namespace Zav::cad {

class visitor;
class modifying_visitor;

// A colour of four components from 0.0 to 1.0.
struct colour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  friend bool operator==(const colour&, const colour&) = default;
};

// Kind codes of the primitives.
enum primitive_kind : int {
  kPrimitiveKind = 0,
  kGroupKind = 1,
  kPoint3dKind = 2,
  kLineKind = 3,
  kAreaKind = 4,
  kPointCloudKind = 5,
  kTriangleMeshKind = 6,
  kTextLabelKind = 8,
};

class primitive {
 public:
  using integer_map = attribute_map<std::uint32_t, std::int32_t>;
  using real_map = attribute_map<std::uint32_t, double>;
  using colour_map = attribute_map<std::uint32_t, colour>;
  using text_map = attribute_map<std::uint32_t, std::string>;
  using custom_map = attribute_map<std::string, std::string>;

  primitive() = default;
  primitive(const primitive&) = default;
  primitive& operator=(const primitive&) = default;
  virtual ~primitive() = default;

  // A new heap copy of the whole primitive with everything it owns.
  virtual std::unique_ptr<primitive> clone() const = 0;
  // Calls the visitor's operation for this primitive's kind (groups: see group).
  virtual void accept(visitor& v) const = 0;
  virtual void accept(modifying_visitor& v) = 0;
  // The kind code (primitive_kind).
  virtual int kind() const { return kPrimitiveKind; }

  // Attribute tables; operator[] on them inserts a zero value when absent.
  integer_map& integers() { return integers_; }
  const integer_map& integers() const { return integers_; }
  real_map& reals() { return reals_; }
  const real_map& reals() const { return reals_; }
  colour_map& colours() { return colours_; }
  const colour_map& colours() const { return colours_; }
  text_map& texts() { return texts_; }
  const text_map& texts() const { return texts_; }
  custom_map& custom() { return custom_; }
  const custom_map& custom() const { return custom_; }

  // 0 when not set.
  std::uint32_t id() const { return id_; }
  void set_id(std::uint32_t id) { id_ = id; }

 private:
  integer_map integers_;
  real_map reals_;
  colour_map colours_;
  text_map texts_;
  custom_map custom_;
  std::uint32_t id_ = 0;
};

// Lets the owning pointer containers copy primitives by clone().
inline primitive* new_clone(const primitive& p) { return p.clone().release(); }

}  // namespace Zav::cad
