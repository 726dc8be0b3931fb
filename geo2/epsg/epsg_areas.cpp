// Areas of use of the EPSG dataset: the once-filled area cache, areas by
// code and by name (with the fixed names survey configurations use), the
// position test, box overlap, centres and the user-defined area. Names are
// bound as values; rows without bounds count as unknown areas.
#include <algorithm>
#include <string_view>

#include "geo2/base/wkt/keywords.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_statement.h"

namespace Zav::geo2 {
namespace {

constexpr const char* kAreaColumns =
    "SELECT area_code,area_name,area_south_bound_lat,area_north_bound_lat,area_west_bound_lon,area_east_bound_lon "
    "FROM epsg_area";

struct fixed_area {
    std::string_view name;
    std::int64_t code;
};

// Names survey configurations use for areas, compared exactly.
constexpr fixed_area kFixedAreas[] = {
    {"CONUS", 2374},       {"USA", 2374},         {"Corsica", 1327},
    {"South Korea", 1135}, {"Nederland", 1172},   {"Noordzee", 2330},
    {"Eastern USA", 2948}, {"Central USA", 2949}, {"Western USA", 2950},
    {"Northern Ireland", 2530},                   {"Earth", 1262},
    {"PR/VI", 1335},       {"Republic of Ireland", 3744},
    {"Great Britain", 2792}};

// Country prefixes of stored names that callers leave out.
constexpr std::string_view kNamePrefixes[] = {"USA - ", "UK - ", "Canada - "};

std::int64_t fixed_area_code(const std::string& name)
{
    for (const fixed_area& entry : kFixedAreas)
        if (entry.name == name)
            return entry.code;
    return 0;
}

// The area of the statement's row; false for code 0 and for a row whose
// bounds are not all stored (read as zeros they would cover 0°, 0°).
bool read_area_row(sqlite3_stmt* statement, area_of_use<double>& area)
{
    const std::int64_t code = sqlite3_column_int64(statement, 0);
    if (code == 0)
        return false;
    for (int column = 2; column <= 5; ++column)
        if (sqlite3_column_type(statement, column) == SQLITE_NULL)
            return false;
    const double south = sqlite3_column_double(statement, 2);
    const double north = sqlite3_column_double(statement, 3);
    const double west = sqlite3_column_double(statement, 4);
    double east = sqlite3_column_double(statement, 5);
    if (west > east)
        east += 360.0;
    area_of_use<double> row(epsg_dataset::column_text(statement, 1), west, east, south, north);
    row.set_authority(authority(std::string(crs_kind_texts::authority), static_cast<std::int32_t>(code)));
    area = std::move(row);
    return true;
}

// The stored name with the first of each country prefix removed.
std::string without_prefixes(std::string name)
{
    for (std::string_view prefix : kNamePrefixes) {
        const std::size_t at = name.find(prefix);
        if (at != std::string::npos)
            name.erase(at, prefix.size());
    }
    return name;
}

// A name written as an SQL text literal ('...' with inner quotes doubled)
// without its quoting; any other text as it is.
std::string unquoted_literal(const std::string& name)
{
    const char q = wkt::keywords::apostrophe.front();
    if (name.size() < 2 || name.front() != q || name.back() != q)
        return name;
    std::string inner;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        if (name[i] == q) {
            if (i + 2 < name.size() && name[i + 1] == q) {
                inner += q;
                ++i;
                continue;
            }
            return name;  // a lone quote inside: not one literal
        }
        inner += name[i];
    }
    return inner;
}

double box_size(const area_of_use<double>& box) { return (box.east() - box.west()) * (box.north() - box.south()); }

area_of_use<double> moved_west_when_beyond_180(const area_of_use<double>& box)
{
    if (box.east() <= 180.0)
        return box;
    area_of_use<double> moved = box;
    moved.set_bounds(box.west() - 360.0, box.east() - 360.0, box.south(), box.north());
    return moved;
}

}  // namespace

bool boxes_overlap(const area_of_use<double>& a, const area_of_use<double>& b) noexcept
{
    return !(a.west() >= b.east() || b.west() >= a.east() || a.south() >= b.north() || b.south() >= a.north());
}

bool epsg_dataset::areas_are_loaded() const
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    return areas_loaded_;
}

bool epsg_dataset::cached_area(std::int64_t code, area_of_use<double>& area) const
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    const auto found = areas_by_code_.find(code);
    if (found == areas_by_code_.end())
        return false;
    area = found->second;
    return true;
}

void epsg_dataset::load_areas()
{
    if (db_ == nullptr)
        return;
    std::call_once(areas_once_, [this] {
        std::map<std::int64_t, area_of_use<double>> loaded;
        if (sqlite3_stmt* statement = prepare(std::string(kAreaColumns) + ";")) {
            statement_finalizer finalizer{statement};
            area_of_use<double> area;
            while (sqlite3_step(statement) == SQLITE_ROW)
                if (read_area_row(statement, area))
                    loaded[sqlite3_column_int64(statement, 0)] = area;
        }
        std::lock_guard<std::mutex> lock(state_mutex_);
        // A user-defined area stored before the first load stays.
        for (auto& [code, area] : loaded)
            areas_by_code_.insert_or_assign(code, std::move(area));
        areas_loaded_ = true;
    });
}

bool epsg_dataset::area_by_code(std::int64_t code, area_of_use<double>& area)
{
    if (db_ == nullptr)
        return false;
    if (areas_are_loaded() && cached_area(code, area))
        return true;
    sqlite3_stmt* statement = prepare(std::string(kAreaColumns) + " WHERE area_code=?;");
    if (statement == nullptr)
        return false;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    bool found = false;
    while (sqlite3_step(statement) == SQLITE_ROW)
        found = read_area_row(statement, area) || found;
    return found;
}

bool epsg_dataset::area_by_name(const std::string& name, area_of_use<double>& area)
{
    if (db_ == nullptr)
        return false;
    if (const std::int64_t code = fixed_area_code(name); code != 0)
        return area_by_code(code, area);
    if (areas_are_loaded()) {
        std::lock_guard<std::mutex> lock(state_mutex_);
        for (const auto& [code, cached] : areas_by_code_) {
            if (cached.name() == name || without_prefixes(cached.name()) == name) {
                area = cached;
                return true;
            }
        }
    }
    sqlite3_stmt* statement = prepare(std::string(kAreaColumns) + " WHERE area_name=?;");
    if (statement == nullptr)
        return false;
    statement_finalizer finalizer{statement};
    const std::string value = unquoted_literal(name);
    sqlite3_bind_text(statement, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    bool found = false;
    while (sqlite3_step(statement) == SQLITE_ROW)
        found = read_area_row(statement, area) || found;
    return found;
}

bool epsg_dataset::area_contains(const std::string& name, area_of_use<double>& area, double longitude,
                                 double latitude)
{
    if (!area_by_name(name, area))
        return false;
    if (area.contains(longitude, latitude))
        return true;
    if (longitude < 0.0)
        return area.contains(longitude + 360.0, latitude);
    if (longitude > 180.0)
        return area.contains(longitude - 360.0, latitude);
    return false;
}

std::int64_t epsg_dataset::crs_area_code(std::int64_t crs)
{
    return select_code("coord_ref_sys_code", crs, "area_of_use_code", "epsg_coordinatereferencesystem");
}

bool epsg_dataset::area_centre(std::int64_t code, double& longitude, double& latitude)
{
    load_areas();
    area_of_use<double> area;
    if (!cached_area(code, area))
        return false;
    double lon = (area.west() + area.east()) / 2.0;
    if (lon > 180.0)
        lon -= 360.0;
    if (lon < -180.0)
        lon += 360.0;
    longitude = lon;
    latitude = (area.south() + area.north()) / 2.0;
    return true;
}

double epsg_dataset::area_overlap_ratio(std::int64_t a, std::int64_t b)
{
    if (a == 0 || b == 0)
        return 1.0;
    load_areas();
    area_of_use<double> box_a;
    area_of_use<double> box_b;
    if (!cached_area(a, box_a) || !cached_area(b, box_b))
        return 0.0;
    if (!boxes_overlap(box_a, box_b)) {
        box_a = moved_west_when_beyond_180(box_a);
        box_b = moved_west_when_beyond_180(box_b);
        if (!boxes_overlap(box_a, box_b))
            return 0.0;
    }
    const double size_a = box_size(box_a);
    if (size_a == 0.0 || box_size(box_b) == 0.0)
        return 0.0;
    const area_of_use<double> common(std::max(box_a.west(), box_b.west()), std::min(box_a.east(), box_b.east()),
                                     std::max(box_a.south(), box_b.south()),
                                     std::min(box_a.north(), box_b.north()));
    return box_size(common) / size_a;
}

void epsg_dataset::set_user_defined_area(double west, double east, double south, double north)
{
    if (west > east)
        east += 360.0;
    area_of_use<double> area("USER-DEFINED", west, east, south, north);
    area.set_authority(authority(std::string(crs_kind_texts::authority),
                                 static_cast<std::int32_t>(user_defined_area_code)));
    std::lock_guard<std::mutex> lock(state_mutex_);
    areas_by_code_.insert_or_assign(user_defined_area_code, std::move(area));
}

}  // namespace Zav::geo2
