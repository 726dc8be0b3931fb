// The vertex types: zero by default, equality by every coordinate.
#include "geometry/cg/vertex.h"

#include <gtest/gtest.h>

#include "geometry/cg/triangle_mesh.h"

namespace {

TEST(Vertex, DefaultsAndEquality) {
  // A const object without an initializer compiles only if the type initializes its own members.
  const Zav::vertex<double> v;
  EXPECT_EQ(0.0, v.x);
  EXPECT_EQ(0.0, v.y);
  const Zav::vertex3d<double, double> p;
  EXPECT_EQ(0.0, p.z);
  EXPECT_EQ(Zav::vertex<double>(1, 2), Zav::vertex<double>(1, 2));
  EXPECT_FALSE(Zav::vertex<double>(1, 2) == Zav::vertex<double>(1, 3));
  // The extra parentheses keep the commas between template arguments from splitting the macro's
  // argument.
  EXPECT_FALSE((Zav::vertex3d<double, double>(1, 2, 3) == Zav::vertex3d<double, double>(1, 2, 4)));
  // Seen as a plane vertex, only x and y take part in the comparison.
  const Zav::vertex<double>& plane = p;
  EXPECT_EQ(Zav::vertex<double>(), plane);
  Zav::cg::triangle_mesh<Zav::vertex3d<double, double>, unsigned int> mesh;
  mesh.triangles.push_back({0, 1, 2});
  EXPECT_EQ(2u, mesh.triangles[0][2]);
}

}  // namespace
