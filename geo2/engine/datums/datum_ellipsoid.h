// A named ellipsoid: the ellipsoid value with name, status, authority, length
// unit and area of use, as reference systems, datums, WKT and the EPSG
// dataset hold it. The unit is metadata: the axes are always metres.
#pragma once

#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/base/items/geodetic_item.h"

namespace Zav::geo2 {

class datum_ellipsoid : public ellipsoid, public geodetic_item {
public:
    /// The predefined WGS 84 entry ("WGS 84", EPSG 7030, metre).
    datum_ellipsoid();
    /// Item defaults (status 0, no authority, unnamed world area), then the
    /// metre through reset_unit().
    datum_ellipsoid(const std::string& name, double a, double rf);
    datum_ellipsoid(const std::string& name, const ellipsoid& value);
    datum_ellipsoid(const datum_ellipsoid&) = default;
    /// Every constant and item field; the unit type only when the source's is
    /// non-zero. Nothing on self-assignment.
    datum_ellipsoid& operator=(const datum_ellipsoid& other);
    ~datum_ellipsoid() override = default;

    /// The predefined WGS 84 entry.
    static datum_ellipsoid wgs84();
    /// Builds the WGS 84 entry in `out`: "WGS 84", a 6378137, 1/f
    /// 298.257223563, the metre set through set_unit (so the unit hook runs),
    /// "EPSG" 7030.
    static void wgs84(datum_ellipsoid& out);

    /// The metre (EPSG 9001), then normalize_unit().
    void reset_unit() override;
    /// The World area, then check_area().
    void reset_area() override;

    /// One value as text: 2 authority text, 3 code, 4 name, 6 a and 7 b (4
    /// decimals), 8 f, 9 1/f (0 when f is 0), 10 e, 11 e′ (10 decimals), 14
    /// unit name, 15 unit factor (15 decimals); "unknown parameter" otherwise.
    std::string get_parameter_text(int id) const;

    /// |Δa| and |Δb| below the tolerance (metres, strict).
    bool axes_within(const ellipsoid& other, double tolerance) const noexcept;

    /// Mode 0: equality. Mode 2: axes_within(other, tolerance). Any other mode
    /// first needs this name to contain the word (case ignored); then mode 1
    /// answers true, every other mode axes_within(other, tolerance).
    bool matches(const std::string& word, const ellipsoid& other, int mode, double tolerance) const;
    /// The same with every word of the list (an empty list passes).
    bool matches(const std::vector<std::string>& words, const ellipsoid& other, int mode, double tolerance) const;

    /// "WGS" and "84" against WGS 84.
    bool is_wgs84(int mode, double tolerance) const;
    /// "GRS" and "80" against GRS 1980.
    bool is_grs80(int mode, double tolerance) const;
    /// "ITRF" against GRS 1980.
    bool is_itrf(int mode, double tolerance) const;

    /// The ellipsoid equality; names, codes and units do not count.
    friend bool operator==(const datum_ellipsoid& x, const datum_ellipsoid& y) noexcept
    {
        return static_cast<const ellipsoid&>(x) == static_cast<const ellipsoid&>(y);
    }
    friend bool operator!=(const datum_ellipsoid& x, const datum_ellipsoid& y) noexcept { return !(x == y); }

private:
    bool matches_after_name(bool name_passed, const ellipsoid& other, int mode, double tolerance) const;
};

}  // namespace Zav::geo2
