// Construction, opening and the cache fills of the EPSG accessor. Rows are
// read by column position in the order of each statement's column list, so
// the statements name their columns (or rely on the registry's column order
// for SELECT *).
#include <cmath>

#include "foundation/files/fs_path.h"
#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/base/items/sexagesimal.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_statement.h"
#include "geo2/epsg/epsg_method_sets.h"

namespace Zav::geo2 {
namespace {

// Fills the accessor's in-memory tables from an SQLite copy of the EPSG registry, so that later
// lookups by code or name need no query. The constructor sets up the built-in tables and the WKT
// writer, then connects read-only and runs the loaders one after another. A loader walks one or
// two statements and stores what it reads by code, by normalised name or both. The ellipsoids take
// their axis factors from the units loaded before them, so those two must keep their order. A
// statement that cannot be prepared leaves its maps unfilled and the opening goes on.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Codes are 64-bit in the maps but narrowed here, so a code must fit in 32 bits to keep its value.
authority epsg_authority(std::int64_t code) { return authority("EPSG", static_cast<std::int32_t>(code)); }

}  // namespace

// A database that cannot be opened does not stop construction, because open() returns nothing; the
// object then has its built-in tables and writer only.
epsg_dataset::epsg_dataset(std::string path) : path_(std::move(path))
{
    fill_builtin_tables();
    style_ = style_settings(0, style_);
    writer_ = std::make_unique<wkt::wkt_writer>(0);
    writer_->set_extra_decimals(2);
    open();
}

epsg_dataset::~epsg_dataset()
{
    close();
    writer_.reset();
}

// An existing handle is kept, so repeated calls share one connection. An empty path fails without
// recording an error, while a failed open records SQLite's result code.
bool epsg_dataset::connect()
{
    if (db_ != nullptr)
        return true;
    if (path_.empty())
        return false;
    sqlite3* db = nullptr;
    const std::string file = files_detail::to_fs_path(path_).string();
    // Without the create flag a missing file is an error and no empty database appears. The full
    // mutex serialises SQLite's own calls on this handle, not access to the maps filled below.
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        set_error(rc, nullptr, {});
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // it is null only when its memory could not be allocated.
        if (db != nullptr)
            sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    return true;
}

// Clearing the handle makes a second close harmless, as when the destructor runs after an explicit
// one. The filled maps stay.
void epsg_dataset::close()
{
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The flag is set only after the whole pass, so a call that could not connect can be repeated
// later, while a finished one is not run twice.
void epsg_dataset::open()
{
    if (opened_)
        return;
    if (!connect())
        return;
    load_units();
    load_ellipsoids();
    load_prime_meridians();
    load_vertical_datum_names();
    load_geodetic_datum_names();
    load_crs_names();
    load_longitude_rotations();
    load_conversions();
    load_parameter_names();
    opened_ = true;
}

// Maps normalised names to codes. True means that the query ran, even with no rows; names that
// fail to normalise are skipped and the last of several equal names wins. The condition is joined
// in as raw SQL, so pass program text such as the two literals below.
bool epsg_dataset::load_name_map(name_code_map& map, const std::string& key_column, const std::string& name_column,
                                 const std::string& table, const std::string& condition)
{
    if (db_ == nullptr)
        return false;
    // The same names as the one-column SELECT; the key column doubles as the
    // selected one there, the name column is checked here.
    std::string sql = one_column_sql(key_column, name_column, table, condition);
    if (sql.empty())
        return false;
    sql = "SELECT " + key_column + "," + name_column + " FROM " + table;
    if (!condition.empty())
        sql += " WHERE " + condition;
    sql += ";";
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return false;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string name = column_text(statement, 1);
        if (!normalize_name({}, name, 2))
            continue;
        map[name] = sqlite3_column_int64(statement, 0);
    }
    return true;
}

void epsg_dataset::load_units()
{
    // The factors are read at positions 4 and 5, which count on the type and target columns
    // standing before them; a change to this list must change the reads too.
    sqlite3_stmt* statement = prepare(
        "SELECT uom_code,unit_of_meas_name,unit_of_meas_type,target_uom_code,factor_b,factor_c FROM "
        "epsg_unitofmeasure;");
    if (statement == nullptr)
        return;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        // SQLite returns 0 for a NULL integer, so 0 marks a row without a usable code.
        if (code == 0)
            continue;
        const std::string name = column_text(statement, 1);
        const double factor_b = sqlite3_column_double(statement, 4);
        const double factor_c = sqlite3_column_double(statement, 5);
        // A NULL factor_c reads as 0.0 and gives a factor of 1.0 instead of a division by zero.
        // With 12 and 39.37 the factor is 0.3048006.
        const double factor = std::fabs(factor_c) > kFactorThreshold ? factor_b / factor_c : 1.0;
        units_by_code_.insert_or_assign(
            code, unit_of_measure(name, {}, unit_of_measure::unset, factor, epsg_authority(code)));
        // Unit names are kept as stored, unlike the normalised keys of the other name maps, so a
        // lookup needs the registry's spelling.
        unit_codes_by_name_[name] = code;
    }
}

void epsg_dataset::load_ellipsoids()
{
    sqlite3_stmt* statement = prepare("SELECT * FROM epsg_ellipsoid;");
    if (statement == nullptr)
        return;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        if (code == 0)
            continue;
        const auto unit = units_by_code_.find(sqlite3_column_int64(statement, 3));
        // Without a unit there is no factor for the axes, so the ellipsoid is left out rather than
        // stored unscaled.
        if (unit == units_by_code_.end())
            continue;
        const std::string name = column_text(statement, 1);
        const double a = sqlite3_column_double(statement, 2) * unit->second.factor();
        const double inverse_flattening = sqlite3_column_double(statement, 4);
        const double b = sqlite3_column_double(statement, 5) * unit->second.factor();
        // The registry may define an ellipsoid by its semi-minor axis and leave the inverse
        // flattening NULL, which reads as 0.0. Axes of 6378206.4 and 6356583.8 then imply an
        // inverse flattening of about 294.98. Only the axes are scaled, as the flattening is a
        // ratio.
        datum_ellipsoid item = inverse_flattening != 0.0
                                   ? datum_ellipsoid(name, a, inverse_flattening)
                                   : datum_ellipsoid(name, ellipsoid::from_semi_minor_axis(a, b));
        item.set_authority(epsg_authority(code));
        ellipsoids_.insert_or_assign(code, std::move(item));
        ellipsoid_codes_[normalized_name({}, name, 2)] = code;
    }
}

void epsg_dataset::load_prime_meridians()
{
    sqlite3_stmt* statement = prepare(
        "SELECT prime_meridian_code,prime_meridian_name,greenwich_longitude,uom_code FROM epsg_primemeridian;");
    if (statement == nullptr)
        return;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        if (code == 0)
            continue;
        const double value = sqlite3_column_double(statement, 2);
        const std::int64_t unit = sqlite3_column_int64(statement, 3);
        // Units other than the two below are taken as degrees. In unit 9105, 2.5969213 becomes
        // 2.3372292 degrees, stored as 0.0407923 radians. In unit 9110, 7.26225 means 7 degrees 26
        // minutes 22.5 seconds, or 7.4395833; the tiny increase keeps a digit from dropping by one
        // through binary rounding.
        double degrees = value;
        if (unit == 9105)
            degrees = value * 0.9;
        else if (unit == 9110)
            degrees = sexagesimal_dms_to_degrees(value + value * 5e-16);
        const std::string name = normalized_name({}, column_text(statement, 1), 0);
        datum_meridian item(name, degrees / kDegreesPerRadian);
        item.set_authority(epsg_authority(code));
        prime_meridians_.insert_or_assign(code, std::move(item));
        meridian_codes_[normalized_name({}, name, 2)] = code;
    }
}

void epsg_dataset::load_vertical_datum_names()
{
    // One table feeds two maps split by type, so a vertical and a geodetic datum of the same name
    // cannot overwrite each other's code.
    load_name_map(vertical_datum_codes_, "datum_code", "datum_name", "epsg_datum", "datum_type='vertical'");
}

void epsg_dataset::load_geodetic_datum_names()
{
    load_name_map(geodetic_datum_codes_, "datum_code", "datum_name", "epsg_datum", "datum_type='geodetic'");
}

void epsg_dataset::load_crs_names()
{
    if (db_ == nullptr)
        return;
    // Code 0 gets an empty name before the query is prepared, so the entry exists even if that
    // fails.
    crs_names_[0] = std::string();
    sqlite3_stmt* statement = prepare(
        "SELECT coord_ref_sys_code,coord_ref_sys_name,coord_ref_sys_kind FROM epsg_coordinatereferencesystem;");
    if (statement == nullptr)
        return;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        std::string name = column_text(statement, 1);
        // The name is stored as read, before normalising, and a nameless CRS still gets its entry
        // here.
        crs_names_[code] = name;
        if (name.empty())
            continue;
        normalize_name({}, name, 2);
        const std::string kind = column_text(statement, 2);
        if (kind == crs_kind_texts::geographic_2d) {
            geographic_crs_codes_[name] = code;
            geographic_crs_set_.insert(code);
        } else if (kind == crs_kind_texts::geographic_3d) {
            // Only the set takes the 3D code. A 2D and a 3D CRS can share a name, as WGS 84 does
            // with 4326 and 4979, and the name must keep leading to the 2D one.
            geographic_crs_set_.insert(code);
        } else if (kind == crs_kind_texts::geocentric) {
            static const std::string kGeocentric = "_geocentric";
            // Dropping the suffix files wgs_84_geocentric under wgs_84. The search resumes where
            // the text was cut and ends because each cut shortens the name.
            for (auto at = name.find(kGeocentric); at != std::string::npos; at = name.find(kGeocentric, at))
                name.erase(at, kGeocentric.size());
            geocentric_crs_codes_[name] = code;
            geocentric_crs_set_.insert(code);
        } else if (kind == crs_kind_texts::projected) {
            projected_crs_codes_[name] = code;
            projected_crs_set_.insert(code);
        } else if (kind == crs_kind_texts::vertical) {
            vertical_crs_codes_[name] = code;
            vertical_crs_set_.insert(code);
        } else if (kind == crs_kind_texts::compound) {
            compound_crs_codes_[name] = code;
            compound_crs_set_.insert(code);
        }
    }
}

void epsg_dataset::load_longitude_rotations()
{
    if (db_ == nullptr)
        return;
    sqlite3_stmt* statement =
        prepare("SELECT source_crs_code,target_crs_code FROM epsg_coordoperation WHERE coord_op_method_code=9601;");
    if (statement == nullptr)
        return;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t source = sqlite3_column_int64(statement, 0);
        const std::int64_t target = sqlite3_column_int64(statement, 1);
        if (target == 0)
            continue;
        // Both directions are kept, for example 4807 to 4275 and back. If several rows share a
        // source or a target, the last one read wins.
        rotation_targets_[source] = target;
        rotation_sources_[target] = source;
    }
}

bool epsg_dataset::load_conversions()
{
    // The two queries are independent: if one cannot be prepared the other still runs, and the
    // result is true either way. Each finalizer releases its statement at the end of its block.
    if (sqlite3_stmt* statement = prepare(
            "SELECT coord_op_code,area_of_use_code,coord_op_method_code FROM epsg_coordoperation WHERE "
            "coord_op_type='conversion';")) {
        statement_finalizer finalizer{statement};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::int64_t code = sqlite3_column_int64(statement, 0);
            if (code != 0)
                conversion_methods_[code] = sqlite3_column_int64(statement, 2);
        }
    }
    if (sqlite3_stmt* statement =
            prepare("SELECT coord_op_method_code,coord_op_method_name FROM epsg_coordoperationmethod;")) {
        statement_finalizer finalizer{statement};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::int64_t code = sqlite3_column_int64(statement, 0);
            if (code == 0)
                continue;
            const std::string name = column_text(statement, 1);
            method_names_[code] = name;
            // projection_method_candidates falls back on this map, so both must normalise names
            // with form 2.
            codes_by_method_name_[normalized_name({}, name, 2)] = code;
        }
    }
    return true;
}

bool epsg_dataset::load_parameter_names()
{
    sqlite3_stmt* statement = prepare("SELECT parameter_code,parameter_name FROM epsg_coordoperationparam");
    if (statement == nullptr)
        return true;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        if (code == 0)
            continue;
        const std::string name = column_text(statement, 1);
        raw_parameter_names_[code] = name;
        // parameter_code compares its argument with these texts, so form 4 has to be the same on
        // both sides.
        parameter_names_[code] = normalized_name({}, name, 4);
    }
    return true;
}

}  // namespace Zav::geo2
