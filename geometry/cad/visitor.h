// Walks over CAD trees: the const and the modifying visitor, and the function
// visitors that apply one operation to every primitive, groups included, in
// depth-first order with a group before its children.
#pragma once

namespace Zav::cad {

class primitive;
class group;
class point_3d;
class line;
class area;
class point_cloud;
class triangle_mesh;
class text_label;

class visitor {
 public:
  virtual ~visitor() = default;
  virtual void visit(const triangle_mesh&) {}
  virtual void visit(const text_label&) {}
  virtual void visit(const area&) {}
  virtual void visit(const line&) {}
  virtual void visit(const point_3d&) {}
  virtual void visit(const point_cloud&) {}
  // false keeps the walk out of the group: neither its children nor leave().
  virtual bool enter(const group&) { return true; }
  virtual void leave(const group&) {}
};

class modifying_visitor {
 public:
  virtual ~modifying_visitor() = default;
  virtual void visit(triangle_mesh&) {}
  virtual void visit(text_label&) {}
  virtual void visit(area&) {}
  virtual void visit(line&) {}
  virtual void visit(point_3d&) {}
  virtual void visit(point_cloud&) {}
  virtual bool enter(group&) { return true; }
  virtual void leave(group&) {}
};

// Passes every primitive to apply(); enter() applies to the group and
// returns true.
class function_visitor : public visitor {
 public:
  void visit(const triangle_mesh& p) override;
  void visit(const text_label& p) override;
  void visit(const area& p) override;
  void visit(const line& p) override;
  void visit(const point_3d& p) override;
  void visit(const point_cloud& p) override;
  bool enter(const group& g) override;
  void leave(const group&) override {}
  virtual void apply(const primitive& p) = 0;
};

class modifying_function_visitor : public modifying_visitor {
 public:
  void visit(triangle_mesh& p) override;
  void visit(text_label& p) override;
  void visit(area& p) override;
  void visit(line& p) override;
  void visit(point_3d& p) override;
  void visit(point_cloud& p) override;
  bool enter(group& g) override;
  void leave(group&) override {}
  virtual void apply(primitive& p) = 0;
};

}  // namespace Zav::cad
