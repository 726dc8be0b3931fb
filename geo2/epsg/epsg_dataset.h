// The read-only accessor of the EPSG geodetic dataset (an SQLite file in the
// registry's version-9 schema): it opens the file once, caches the small
// tables, and answers look-ups by code and by normalised name. Every query
// binds its values; no outside text ever becomes SQL.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "geo2/core/datums/datum_ellipsoid.h"
#include "geo2/core/datums/datum_meridian.h"
#include "geo2/core/items/area_of_use.h"
#include "geo2/core/items/unit_of_measure.h"
#include "geo2/core/wkt/wkt_object.h"

namespace Zav::geo2 {

/// Threads: after construction the caches are only read, so look-ups may run
/// on any number of threads at once. The last error text and the name style
/// sit under one small mutex; the connection is opened serialised by SQLite
/// itself and every statement lives within one call. `close` must not race
/// with queries on other threads.
class epsg_dataset {
public:
    using name_code_map = std::map<std::string, std::int64_t>;
    using code_code_map = std::map<std::int64_t, std::int64_t>;
    using code_name_map = std::map<std::int64_t, std::string>;
    using code_set = std::set<std::int64_t>;
    using text_map = std::map<std::string, std::string>;

    /// A projected CRS name in parts: the zone (or region), the geographic
    /// CRS whose name leads, the system ("UTM", "California", ...) and the unit.
    struct zone_description {
        std::string zone;
        std::int64_t geographic_crs_code = 0;
        std::string system;
        std::string unit;
    };

    /// The name style: its number, the case style of generated identifiers
    /// and the five name prefixes (geographic, projected, vertical and
    /// vertical datum, compound, geodetic datum).
    struct name_style_settings {
        int name_style = 0;
        int case_style = 0;
        std::string geographic_prefix;
        std::string projected_prefix;
        std::string vertical_prefix;
        std::string compound_prefix;
        std::string datum_prefix;
    };

    /// While it lives, the calling thread sees `style` (as set_name_style
    /// would set it) on this accessor; other threads keep the accessor's own
    /// style. Guards nest; destruction restores the previous override, also
    /// when an exception leaves the scope. Destroy guards in reverse order of
    /// construction (as scopes do) on the thread that made them.
    class scoped_thread_name_style {
    public:
        scoped_thread_name_style(const epsg_dataset& dataset, int style);
        ~scoped_thread_name_style();
        scoped_thread_name_style(const scoped_thread_name_style&) = delete;
        scoped_thread_name_style& operator=(const scoped_thread_name_style&) = delete;

    private:
        friend class epsg_dataset;
        const epsg_dataset* dataset_;
        name_style_settings settings_;
        scoped_thread_name_style* previous_;
    };

    /// Stores the path, fills the built-in tables, sets name style 0 and
    /// opens the file (see open). An empty path leaves the accessor closed.
    explicit epsg_dataset(std::string path);
    /// Empties the caches and closes the connection.
    ~epsg_dataset();
    epsg_dataset(const epsg_dataset&) = delete;
    epsg_dataset& operator=(const epsg_dataset&) = delete;

    // ---- connection ------------------------------------------------------
    /// Once per accessor: opens the file read-only and fills the caches in the
    /// order units, ellipsoids, prime meridians, vertical and geodetic datum
    /// names, CRS names and kinds, longitude rotations, conversions and
    /// methods, parameters. A fill whose statement fails records the error
    /// and leaves its cache as it is; the others still run and the accessor
    /// counts as opened. An empty path does nothing; a file that cannot be
    /// opened records the open failure and leaves the accessor closed.
    void open();
    /// True when the connection is open (at once when it already is); false
    /// for an empty path or an open failure (recorded).
    bool connect();
    /// Closes the connection; `opened` stays as it is, so `open` does nothing
    /// afterwards.
    void close();
    bool is_open() const noexcept { return db_ != nullptr; }
    /// The raw connection, null while closed.
    sqlite3* handle() const noexcept { return db_; }
    /// True once open filled the caches.
    bool opened() const noexcept { return opened_; }
    const std::string& path() const noexcept { return path_; }
    /// The last recorded failure: the SQLite code name, then " : " and
    /// SQLite's message and " : " and a context when there are any.
    std::string last_error() const;

    // ---- query layer -----------------------------------------------------
    /// The CRS row (all columns, in the registry's order) of a code, stepped
    /// onto its row; null when there is none or on failure. The caller
    /// finalizes it.
    sqlite3_stmt* select_crs(std::int64_t code);
    /// The same for a datum row.
    sqlite3_stmt* select_datum(std::int64_t code);
    /// "SELECT column FROM table WHERE key=code [AND condition]" with the code
    /// bound: column 0 of the one matching row, 0 for none or several rows, 0
    /// at once for code 0 (last_error untouched). Table and column names must
    /// be the dataset schema's and the condition one of the library's own
    /// fixed texts; anything else is refused as "SQLITE_MISUSE".
    std::int64_t select_code(const std::string& key, std::int64_t code, const std::string& column,
                             const std::string& table, const std::string& condition = {});
    /// The same statement: the text of the one matching row, else empty.
    std::string select_text(const std::string& key, std::int64_t code, const std::string& column,
                            const std::string& table, const std::string& condition = {});
    /// The same statement: column 0 of every row in step order (no shortcut
    /// for code 0).
    std::vector<std::int64_t> select_codes(const std::string& key, std::int64_t code, const std::string& column,
                                           const std::string& table, const std::string& condition = {});
    /// coord_sys_name of a coordinate system code (last row), else empty.
    std::string coordinate_system_name(std::int64_t code);
    /// The stored name of a CRS code (last row), else empty.
    std::string crs_name(std::int64_t code);
    /// The compound CRS made of a horizontal and a vertical CRS (last row), 0
    /// when none or on failure.
    std::int64_t find_compound_crs_code(std::int64_t horizontal, std::int64_t vertical);

    /// Replaces last_error by the code's name, " : " + message when given
    /// (released with sqlite3_free) and " : " + context when not empty.
    void set_error(int code, char* message, const std::string& context) const;
    /// "SQLITE_OK" .. "SQLITE_RANGE" for 0..25, "SQLITE_ROW", "SQLITE_DONE",
    /// "FILE_ERROR" for 1000, else "UNKNOWN_ERROR".
    static std::string sqlite_code_name(int code);
    /// Text of column i of the statement's row; empty for NULL.
    static std::string column_text(sqlite3_stmt* statement, int column);
    /// The text in double quotes.
    static std::string quote(const std::string& text);
    /// The same as quote.
    static std::string quoted_text(const std::string& text);
    /// AUTHORITY["EPSG","<code>"] with the code in decimal.
    static std::string authority_wkt(std::int64_t code);

    // ---- caches ----------------------------------------------------------
    /// Fills a normalised-name (style 2) -> code map from "SELECT key,name
    /// FROM table [WHERE condition]" (schema names and fixed conditions only,
    /// as select_code); rows with an empty name are skipped, later rows win.
    /// False when closed or refused or the statement fails.
    bool load_name_map(name_code_map& map, const std::string& key_column, const std::string& name_column,
                       const std::string& table, const std::string& condition);
    /// The code of a name in a normalised-name map: 0 for an empty name or a
    /// closed accessor; a leading 'K' + any character + '_' (names over 3
    /// characters), then "D_" (over 2), then "GCS_" (over 4) are removed,
    /// the rest normalised with style 2 and looked up.
    std::int64_t find_code_by_name(const name_code_map& map, std::string name) const;
    /// Adds, for keys holding blanks, the key without blanks (when not there yet).
    static void add_blank_free_names(name_code_map& map);
    /// The value through "%g".
    static std::string format_number(double value);
    /// Every run of two or more `c` becomes one `c`.
    static void collapse_repeats(std::string& text, char c);
    /// True when `part` occurs in `text` (always for an empty part).
    static bool contains(const std::string& text, const std::string& part);

    const std::map<std::int64_t, unit_of_measure>& units_by_code() const noexcept { return units_by_code_; }
    const name_code_map& unit_codes_by_name() const noexcept { return unit_codes_by_name_; }
    const std::map<std::int64_t, datum_ellipsoid>& ellipsoids() const noexcept { return ellipsoids_; }
    const std::map<std::int64_t, datum_meridian>& prime_meridians() const noexcept { return prime_meridians_; }
    const code_code_map& conversion_methods() const noexcept { return conversion_methods_; }
    const code_code_map& rotation_targets() const noexcept { return rotation_targets_; }
    const code_code_map& rotation_sources() const noexcept { return rotation_sources_; }
    const code_name_map& method_names() const noexcept { return method_names_; }
    const code_name_map& crs_names() const noexcept { return crs_names_; }
    const name_code_map& meridian_codes() const noexcept { return meridian_codes_; }
    const name_code_map& ellipsoid_codes() const noexcept { return ellipsoid_codes_; }
    const name_code_map& codes_by_method_name() const noexcept { return codes_by_method_name_; }
    const name_code_map& vertical_datum_codes() const noexcept { return vertical_datum_codes_; }
    const name_code_map& geodetic_datum_codes() const noexcept { return geodetic_datum_codes_; }
    const name_code_map& geographic_crs_codes() const noexcept { return geographic_crs_codes_; }
    const name_code_map& geocentric_crs_codes() const noexcept { return geocentric_crs_codes_; }
    const name_code_map& projected_crs_codes() const noexcept { return projected_crs_codes_; }
    const name_code_map& compound_crs_codes() const noexcept { return compound_crs_codes_; }
    const name_code_map& vertical_crs_codes() const noexcept { return vertical_crs_codes_; }
    const code_set& geographic_crs_set() const noexcept { return geographic_crs_set_; }
    const code_set& geocentric_crs_set() const noexcept { return geocentric_crs_set_; }
    const code_set& projected_crs_set() const noexcept { return projected_crs_set_; }
    const code_set& compound_crs_set() const noexcept { return compound_crs_set_; }
    const code_set& vertical_crs_set() const noexcept { return vertical_crs_set_; }
    const code_name_map& parameter_names() const noexcept { return parameter_names_; }
    const code_name_map& raw_parameter_names() const noexcept { return raw_parameter_names_; }

    // ---- built-in tables -------------------------------------------------
    /// Fills the four fixed tables (a repeated call leaves the same content).
    void fill_builtin_tables();
    /// Other names of datums -> the dataset's datum name.
    const text_map& datum_aliases() const noexcept { return datum_aliases_; }
    /// "D_" names of datums -> the dataset's datum name.
    const text_map& prefixed_datum_names() const noexcept { return prefixed_datum_names_; }
    /// Parameter names in case style 4 -> the library's short names.
    const text_map& parameter_short_names() const noexcept { return parameter_short_names_; }
    /// Projection methods whose systems the accessor does not offer.
    const code_set& excluded_methods() const noexcept { return excluded_methods_; }

    // ---- names -----------------------------------------------------------
    /// Rewrites a name into identifier form: bytes other than A-Z, a-z, 0-9
    /// and '+' become '_', runs of '_' collapse, trailing '_' go, then the
    /// case style (0 kept, 1 upper, 2 lower, 4 lower with words over three
    /// characters capitalised and shorter ones upper-cased; others kept;
    /// classic locale), then the prefix in front. False, and nothing changed,
    /// for an empty name; true otherwise (also when the name empties).
    static bool normalize_name(const std::string& prefix, std::string& name, int style);
    /// A copy of the name through normalize_name.
    static std::string normalized_name(const std::string& prefix, const std::string& name, int style);
    /// find_code_by_name over the geographic 2D, projected, compound,
    /// vertical and geocentric maps; the first non-zero code.
    std::int64_t crs_code_by_name(const std::string& name) const;
    /// The projected CRS "<geographic>_<system>_zone_<zone>[_ftus|_ft]".
    std::int64_t projected_crs_code_by_zone(zone_description zone) const;
    /// The projected CRS "<geographic>_<zone>[_<system>][_ftus|_ft]".
    std::int64_t projected_crs_code_by_region(zone_description zone) const;
    /// A prime meridian or ellipsoid code by name (style 2), 0 when absent.
    std::int64_t prime_meridian_code(const std::string& name) const;
    std::int64_t ellipsoid_code(const std::string& name) const;
    /// The cached item of the code (code 0: found by name); false, and the
    /// output untouched, when not cached.
    bool find_prime_meridian(std::int64_t code, const std::string& name, datum_meridian& meridian) const;
    bool find_ellipsoid(std::int64_t code, const std::string& name, datum_ellipsoid& ellipsoid) const;
    /// Geographic 2D or 3D; projected.
    bool is_geographic_crs(std::int64_t code) const;
    bool is_projected_crs(std::int64_t code) const;

    // ---- name styles -----------------------------------------------------
    /// 0: no prefixes, case style 0; 1: "KG_", "KP_", "KV_", "KC_", "KD_",
    /// case style 0; 2: "GCS_" and "D_", case style 4; any other value keeps
    /// prefixes and case style. The style number always takes the value. For
    /// every thread without a scoped_thread_name_style.
    void set_name_style(int style);
    /// The style the calling thread sees, read once (builders take it at
    /// their start so one call never mixes two styles).
    name_style_settings current_name_style() const;
    int name_style() const;
    int case_style() const;
    std::string geographic_prefix() const;
    std::string projected_prefix() const;
    std::string vertical_prefix() const;
    std::string compound_prefix() const;
    std::string datum_prefix() const;

    /// The projection name of a method for WKT, with underscores or blanks;
    /// other methods fall back to the stored method name in case style 4
    /// (blanks for '_' in the spaced form); empty for unknown methods.
    std::string underscored_projection_name(std::int64_t method) const;
    std::string spaced_projection_name(std::int64_t method) const;
    /// The library's keyword of a transformation method, else empty.
    static std::string method_keyword(std::int64_t method);
    /// The WKT keyword of a projection parameter, else empty.
    static std::string parameter_keyword(std::int64_t parameter);
    /// The stored parameter name, else empty.
    std::string raw_parameter_name(std::int64_t parameter) const;
    /// The parameter name in case style 4, else empty.
    std::string parameter_name(std::int64_t parameter) const;
    /// The short name of a case-style-4 parameter name, else the name in lower case.
    std::string library_parameter_name(const std::string& name) const;
    /// library_parameter_name of parameter_name.
    std::string library_parameter_name_of_code(std::int64_t parameter) const;
    /// Copies every transformation method the library applies into `codes`.
    void supported_method_codes(code_set& codes) const;

    // ---- units -----------------------------------------------------------
    /// Gives `unit` the cached unit's name, alias, authority and factor (its
    /// type stays unless the cache sets one); for a code not cached the
    /// authority becomes "EPSG" 0, the rest stays and the result is false.
    bool find_unit(std::int64_t code, unit_of_measure& unit) const;
    /// Angular units 9101..9106 (linear 9001..9099) of the dataset, in the
    /// order of their normalised names; false, and empty, on failure.
    bool angular_unit_codes(std::vector<std::int64_t>& codes);
    bool linear_unit_codes(std::vector<std::int64_t>& codes);
    /// The EPSG code of the first UNIT node in the subtree: its EPSG
    /// AUTHORITY, else its name (common names, then the dataset's names),
    /// else its factor; 0 when none.
    std::int64_t unit_code_of_wkt(const wkt::wkt_object* node) const;
    /// Common unit names in lower case (meter, ft, us survey foot, deg, grad, ...).
    static std::int64_t unit_code_of_name(const std::string& lower_name);
    /// The first cached unit in code order whose factor is within 1e-9:
    /// linear codes, angular ones when the node's name is "GEOGCS".
    std::int64_t unit_code_by_factor(double factor, const wkt::wkt_object* node) const;
    /// The direction of the first AXIS node, upper-cased; empty when none.
    static std::string axis_direction_text(const wkt::wkt_object* node);

    // ---- scripts ---------------------------------------------------------
    /// Runs an SQL script file on the caller's connection, statement by
    /// statement: lines are kept byte for byte (the line feed and a carriage
    /// return before it dropped) and joined with line feeds; a statement ends
    /// at a line end where the gathered text is complete SQL. Every
    /// "Colombia - region" becomes "Colombia region". Result: 0 when at least
    /// one statement ran and all succeeded; the code of the first failing
    /// statement (which stops the script; last_error holds its name and
    /// message); 1 with "FILE_ERROR" for an unreadable file; 1 without error
    /// text when no complete statement was found. A statement longer than the
    /// connection's statement-length limit is refused with SQLITE_TOOBIG.
    int run_sql_script(sqlite3* connection, const std::string& script_path);

private:
    friend class scoped_thread_name_style;

    // Statement helpers; every statement is finalized before they return,
    // except the one handed out by select_row.
    sqlite3_stmt* prepare(const std::string& sql);
    sqlite3_stmt* select_row(const char* sql, std::int64_t code);
    bool query_codes(const std::string& sql, std::vector<std::int64_t>& codes);
    // The text of a one-column SELECT with the code as parameter 1; empty,
    // with "SQLITE_MISUSE" recorded, when a name is not the schema's or the
    // condition not one of the fixed ones.
    std::string one_column_sql(const std::string& key, const std::string& column, const std::string& table,
                               const std::string& condition) const;

    void load_units();
    void load_ellipsoids();
    void load_prime_meridians();
    void load_vertical_datum_names();
    void load_geodetic_datum_names();
    void load_crs_names();
    void load_longitude_rotations();
    bool load_conversions();
    bool load_parameter_names();
    std::int64_t unit_code_of_range(bool angular, double factor) const;
    bool unit_codes_of(const std::string& condition, std::vector<std::int64_t>& codes);
    static name_style_settings style_settings(int style, const name_style_settings& before);

    std::string path_;
    std::map<std::int64_t, area_of_use<double>> areas_by_code_;
    std::map<std::int64_t, unit_of_measure> units_by_code_;
    std::map<std::int64_t, datum_ellipsoid> ellipsoids_;
    std::map<std::int64_t, datum_meridian> prime_meridians_;
    code_set excluded_methods_;
    code_code_map conversion_methods_;
    code_code_map rotation_targets_;
    code_code_map rotation_sources_;
    code_name_map method_names_;
    code_name_map crs_names_;
    name_code_map meridian_codes_;
    name_code_map ellipsoid_codes_;
    name_code_map codes_by_method_name_;
    name_code_map vertical_datum_codes_;
    name_code_map geodetic_datum_codes_;
    name_code_map unit_codes_by_name_;
    name_code_map geographic_crs_codes_;
    name_code_map geocentric_crs_codes_;
    name_code_map projected_crs_codes_;
    name_code_map compound_crs_codes_;
    name_code_map vertical_crs_codes_;
    code_set geographic_crs_set_;
    code_set geocentric_crs_set_;
    code_set projected_crs_set_;
    code_set compound_crs_set_;
    code_set vertical_crs_set_;
    text_map datum_aliases_;
    text_map prefixed_datum_names_;
    code_name_map parameter_names_;
    code_name_map raw_parameter_names_;
    text_map parameter_short_names_;

    // Guarded by state_mutex_: the style every thread without an override
    // sees, and the last error.
    mutable std::mutex state_mutex_;
    name_style_settings style_;
    mutable std::string last_error_;

    sqlite3* db_ = nullptr;
    // The area cache fills once, on first need.
    std::once_flag areas_once_;
    bool areas_loaded_ = false;
    // The owned WKT writer (mode 0, two extra decimals) joins here once the
    // writer exists.
    bool opened_ = false;
};

}  // namespace Zav::geo2
