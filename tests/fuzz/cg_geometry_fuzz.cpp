// Fuzz target of the triangulation and the area operations, which the TIN
// models feed with points and areas from graphics files: any bytes become a
// point set and two areas; the documented runtime errors are the only
// expected outcome, never a crash, a hang or a read outside a vector.
//
// Layout: byte 0 picks the operation (bits 0-1). Then ring records: a header
// byte (bits 0-4 vertex count, bit 5 hole, bit 6 clip operand, bit 7 raw
// doubles), then per vertex two signed bytes, or two raw 8-byte doubles.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "geometry/cg/area_clipper.h"
#include "geometry/cg/area_edits.h"
#include "geometry/cg/area_measures.h"
#include "geometry/cg/delaunay_triangulation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int op = data[0] & 3;
    Zav::cg::area subject;
    Zav::cg::area clip;
    std::vector<Zav::vertex<double>> points;
    size_t at = 1;
    while (at < size) {
        const uint8_t header = data[at++];
        const size_t count = header & 0x1f;
        const bool raw = (header & 0x80) != 0;
        const size_t need = count * (raw ? 16 : 2);
        if (size - at < need)
            break;
        Zav::cg::ring r;
        r.hole = (header & 0x20) != 0;
        for (size_t k = 0; k < count; ++k) {
            Zav::vertex<double> v;
            if (raw) {
                std::memcpy(&v.x, data + at, 8);
                std::memcpy(&v.y, data + at + 8, 8);
                at += 16;
            } else {
                v.x = static_cast<int8_t>(data[at]);
                v.y = static_cast<int8_t>(data[at + 1]);
                at += 2;
            }
            r.vertices.push_back(v);
            points.push_back(v);
        }
        ((header & 0x40) != 0 ? clip : subject).push_back(r);
    }

    try {
        Zav::cg::delaunay_triangulation t(points);
        (void)t.hull_area();
    } catch (const std::runtime_error&) {
    }
    try {
        Zav::cg::area result;
        Zav::cg::area_binary_operation(op, subject, clip, result);
        (void)Zav::cg::area_size(result);
        if (!points.empty())
            (void)Zav::cg::point_in_area(points.front(), result, false, true);
        Zav::cg::area cleaned = subject;
        Zav::cg::clean_area(cleaned, 0.5);
        Zav::cg::area grown = clip;
        Zav::cg::offset_area(grown, 0.25);
        (void)Zav::cg::split_into_areas(subject);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
