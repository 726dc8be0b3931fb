// Fuzz target of the coordinate manager: names, codes and index codes come
// from WKT files and the EPSG dataset, so the bytes are read as a script of
// fills, renames, replaces, look-ups, copies and prepares with names and
// codes of their own. Nothing may throw, crash or leave the name map out of
// step with the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/transformation_matrix.h"

namespace {

using namespace Zav::geo2;

class script {
public:
    script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int code() { return static_cast<int8_t>(byte()); }
    // A length byte (at most 16) and as many name bytes as remain.
    std::string name()
    {
        size_t n = byte() % 17;
        std::string text;
        while (n-- > 0 && pos_ < size_)
            text.push_back(static_cast<char>(data_[pos_++]));
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

geodetic_datum datum(const std::string& name, int ellipsoid)
{
    const datum_ellipsoid e = (ellipsoid & 1) != 0 ? predefined_ellipsoid_grs1980() : datum_ellipsoid::wgs84();
    return geodetic_datum(name, e, predefined_meridian_greenwich());
}

// Every datum in the list is reachable through the name map by its name.
void check_name_map(coordinate_manager& m)
{
    for (std::size_t i = 0; i < m.datum_count(); ++i) {
        const std::string name = m.datum_name_by_index(static_cast<int>(i));
        if (m.find_datum_index(name) != static_cast<int>(i))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    script s(data, size);
    coordinate_manager m;
    int steps = 0;
    while (!s.done() && ++steps < 200) {
        switch (s.byte() % 16) {
        case 0:
            m.add_geodetic_datum(datum(s.name(), s.byte()));
            break;
        case 1:
            m.add_main_geodetic_datum(datum(s.name(), s.byte()));
            break;
        case 2: {
            const std::string old_name = s.name();
            m.rename_geodetic_datum(old_name, s.name());
            break;
        }
        case 3: {
            const int code = s.code();
            m.replace_geodetic_datum(code, datum(s.name(), s.byte()));
            break;
        }
        case 4: {
            const std::string source = s.name();
            const std::string target = s.name();
            m.add_transformation(source, target,
                                 std::make_unique<transformation_matrix>(vertex{1, 2, 3}, unit_of_measure::metre()));
            break;
        }
        case 5:
            (void)m.geodetic_datum(s.code());
            (void)m.resolve_index(s.code());
            (void)m.datum_name_by_index(s.code());
            break;
        case 6:
            (void)m.find_datum_index_by_words({s.name(), s.name()});
            (void)m.find_geodetic_datum_by_words({s.name()});
            break;
        case 7:
            m.add_vertical_datum(s.name(), s.name());
            break;
        case 8: {
            const std::string name = s.name();
            m.add_fixed_offset(name, s.code() / 4.0);
            m.set_fixed_offset(name, s.code() / 8.0);
            (void)m.fixed_offset(s.code(), s.code());
            break;
        }
        case 9:
            m.set_utm_zone(s.code(), (s.byte() & 1) != 0);
            break;
        case 10:
            m.set_name(static_cast<crs_part>(s.byte()), s.name());
            break;
        case 11:
            (void)m.name(static_cast<crs_part>(s.byte()), true);
            (void)m.authority(static_cast<crs_part>(s.byte()), false);
            break;
        case 12:
            m.prepare();
            break;
        case 13: {
            coordinate_manager copy(m);
            check_name_map(copy);
            break;
        }
        case 14:
            m.select_main_datum(s.name());
            break;
        case 15:
            (void)m.map_projection(s.name());
            (void)m.vertical_datum(s.name());
            (void)m.set_epoch(s.code());
            break;
        }
        check_name_map(m);
    }
    return 0;
}
