// The four pair texts through Boost.Format with positional directives; the
// fourteen arguments are always fed in the same order (latitude's seven, then
// the longitude's), so each format string picks what it shows.
#include "geo2/base/items/lat_lon_text.h"

#include <boost/format.hpp>

namespace Zav::geo2 {
namespace {

constexpr const char* kLatLon = "%1$3d\xC2\xB0%3$02d'%6$06.3f\"%7$s %8$3d\xC2\xB0%10$02d'%13$06.3f\"%14$s";
constexpr const char* kLonLat = "%8$3d\xC2\xB0%10$02d'%13$06.3f\"%14$s %1$3d\xC2\xB0%3$02d'%6$06.3f\"%7$s";
constexpr const wchar_t* kLatLonWide = L"%1$3d\u00B0%3$02d'%6$06.3f\"%7$s %8$3d\u00B0%10$02d'%13$06.3f\"%14$s";
constexpr const wchar_t* kLonLatWide = L"%8$3d\u00B0%10$02d'%13$06.3f\"%14$s %1$3d\u00B0%3$02d'%6$06.3f\"%7$s";

template <typename Char>
std::basic_string<Char> format_pair(const Char* text, const dms_pair& pair, const Char* north, const Char* south,
                                    const Char* east, const Char* west)
{
    boost::basic_format<Char> format(text);
    // Clears the two argument-count bits, so a format string that uses fewer of the fourteen
    // arguments does not throw; the other error bits stay on.
    format.exceptions(boost::io::all_error_bits ^ (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    const dms_value& lat = pair.y;
    const dms_value& lon = pair.x;
    // The feeding order is what the directive numbers refer to, so changing it means renumbering
    // all four strings. A latitude of 10.2578125 shows as 10°15'28.125"N, right-aligned in its
    // degree field.
    format % lat.degrees % lat.value % lat.minutes % lat.minutes_decimal % lat.seconds % lat.seconds_decimal %
        (lat.negative ? south : north);
    format % lon.degrees % lon.value % lon.minutes % lon.minutes_decimal % lon.seconds % lon.seconds_decimal %
        (lon.negative ? west : east);
    return format.str();
}

}  // namespace

std::string format_lat_lon(const dms_pair& pair) { return format_pair(kLatLon, pair, "N", "S", "E", "W"); }
std::string format_lon_lat(const dms_pair& pair) { return format_pair(kLonLat, pair, "N", "S", "E", "W"); }

std::wstring format_lat_lon_wide(const dms_pair& pair)
{
    return format_pair(kLatLonWide, pair, L"N", L"S", L"E", L"W");
}

std::wstring format_lon_lat_wide(const dms_pair& pair)
{
    return format_pair(kLonLatWide, pair, L"N", L"S", L"E", L"W");
}

}  // namespace Zav::geo2
