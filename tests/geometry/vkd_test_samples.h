// Sample vkd files that touch every block kind the reader knows, shared by
// the tests and the fuzz seeds. Built with the test-only writers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/geometry/vkd_test_writer.h"

namespace zav_test::vkd {

// Builds vkd test inputs as byte strings, from the inside out: value writers make payloads,
// block() and implicit() put tags on them, level() joins children in the order given and measures
// them, and sample_files() puts the 8-byte header in front. Nothing is shared or cached, so each
// call builds the same bytes again. Repeated tags cover variants: one garc ends after its flag
// byte of 1 (41 bytes), the other has flag 0 and two more doubles (57 bytes). The spline's 8 knots
// fit 4 control points at degree 3, as 4 + 3 + 1 = 8.
inline std::string sample_line() {
  return level(make_tag("line"),
               {implicit(make_tag("Idnr"), u32(3)), implicit(make_tag("Colr"), u32(0x80FF0000)),
                implicit(make_tag("Size"), f32(250)), block(make_tag("glin"), 0, f64s({0, 0, 1, 0, 1, 1, 0, 0})),
                block(make_tag("glat"), 0, u32(make_tag("dpth"))), block(make_tag("glvd"), 0, f64s({1, 2, 3, 4})),
                block(make_tag("gl3d"), 0, f64s({0, 0, 1, 2, 2, 2})), block(make_tag("glat"), 0, u32(9)),
                block(make_tag("glvi"), 0, i32(1) + i32(2)),
                block(make_tag("garc"), 0, f64s({0, 1.5, 10, 20, 2}) + u8(1)),
                block(make_tag("garc"), 0, f64s({0, 1.5, 10, 20, 2}) + u8(0) + f64s({1, 3})),
                block(make_tag("gela"), 0, f64s({1, 2, 3, 4, 5, 6, 7}) + u8(1)),
                block(make_tag("gnur"), 0, spline_payload(4, 8)), block(make_tag("lcol"), 0, u32(0x11223344)),
                block(make_tag("gtyp"), 0, i32(2)), block(make_tag("ipre"), 0, i32(1)),
                block(make_tag("time"), 0, f64(12.5)), block(make_tag("clsc"), 0, "class"),
                block(make_tag("cstm"), 0, custom_payload({{"b", "2"}, {"a", "1"}}))});
}

// Child order carries meaning to keep: the edge block with 0 comes before the glin outline, and
// the one with 1 before both gl3d and garc. The outline repeats its first point, (0,0), at the
// end.
inline std::string sample_area() {
  return level(make_tag("area"), {implicit(make_tag("Colr"), u32(0xFF00FF00)), block(make_tag("edge"), 0, u8(0)),
                                  block(make_tag("glin"), 0, f64s({0, 0, 4, 0, 4, 4, 0, 0})),
                                  block(make_tag("edge"), 0, u8(1)), block(make_tag("gl3d"), 0, f64s({1, 1, 0, 2, 1, 0})),
                                  block(make_tag("garc"), 0, f64s({0, 1, 2, 2, 0.5}) + u8(0)),
                                  block(make_tag("fcol"), 0, u32(0x01020304))});
}

// The pcld block is put together by hand because level() always writes flags 1, while this one
// needs 3: bit 0 for a child level, plus bit 1. Implicit blocks store no length, so their payloads
// must keep the exact width of their fields, such as 4 + 1 + 1 = 6 bytes for Font. mesh_block(3)
// gives 9 vertices and 2 * 2 * 2 = 8 triangles.
inline std::string sample_others() {
  return level(make_tag("grup"),
               {block(make_tag("layr"), 0, "others"), block(make_tag("lwid"), 0, f64(0.5)),
                block(make_tag("wkte"), 0, "ENGCS"), block(make_tag("wktp"), 0, "PROJCS"),
                level(make_tag("icon"), {block(make_tag("pos3"), 0, f64s({1, 2, 3})), block(make_tag("rad1"), 0, f64(2))}),
                level(make_tag("labl"), {block(make_tag("pos2"), 0, f64s({1, 2})), implicit(make_tag("Font"), f32(12) + u8(1) + u8(2)),
                                         block(make_tag("text"), 0, "label"), block(make_tag("algn"), 0, u8(3)),
                                         block(make_tag("angl"), 0, f32(0.5)), block(make_tag("pofs"), 0, f64s({1, 1})),
                                         block(make_tag("absh"), 0, f64(1))}),
                block(make_tag("pcld"), 3, block(make_tag("data"), 0, f64s({1, 2, 3, 4, 5, 6})) + block(make_tag("decm"), 0, i32(2)) +
                                               implicit(make_tag("Size"), f32(3))),
                mesh_block(3)});
}

// Named sample files: a whole tree with every primitive kind, and smaller ones.
inline std::vector<std::pair<std::string, std::string>> sample_files() {
  // top_primitives has no enclosing grup and sets plain blocks before and between the primitives.
  // Its Data block comes last, since no stored length marks where its payload ends. In nested, the
  // line sits inside three grup levels, and each level's length also counts the 10-byte headers of
  // the blocks within it.
  return {
      {"header_only.vkd", header()},
      {"tree.vkd", file({level(make_tag("grup"), {block(make_tag("layr"), 0, "root"),
                                                  level(make_tag("grup"), {block(make_tag("layr"), 0, "lines"), sample_line(), sample_area()}),
                                                  sample_others()})})},
      {"top_primitives.vkd", file({block(make_tag("name"), 0, "early"), sample_line(), block(make_tag("info"), 0, "late"),
                                   sample_area(), implicit(make_tag("Data"), "rest")})},
      {"nested.vkd", file({level(make_tag("grup"), {level(make_tag("grup"), {level(make_tag("grup"), {sample_line()})})})})},
  };
}

}  // namespace zav_test::vkd
