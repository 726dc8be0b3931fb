// The read-only accessor of the EPSG geodetic dataset (an SQLite file in the
// registry's version-9 schema): it opens the file once, caches the small
// tables, and answers look-ups by code and by normalised name. Every query
// binds its values; no outside text ever becomes SQL.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/base/items/area_of_use.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/wkt/wkt_writer.h"

namespace Zav::geo2 {

/// True when the boxes overlap; boxes that only touch do not.
bool boxes_overlap(const area_of_use<double>& a, const area_of_use<double>& b) noexcept;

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
    /// Replaces the database file at the accessor's path by one built from
    /// the table script and then (only when that gave 0) the data script, on
    /// a connection of its own that refuses ATTACH and DETACH, in a temporary
    /// file beside the path that is renamed over it only when both scripts
    /// ran through (build_dataset_file). Closes the accessor first, and it
    /// stays closed: construct a new accessor to read the new file. True only
    /// when the file was replaced; otherwise the old file is untouched, no
    /// temporary file remains and last_error holds the runner's text
    /// ("FILE_ERROR" for an empty path). Never throws.
    bool rebuild(const std::string& table_script, const std::string& data_script);

    // ---- coordinate-system catalogue ---------------------------------------
    /// The header line of the catalogue file.
    static constexpr const char* kCatalogueHeader = "<Gorvandell Coordinate System File Version - Version 2.0>";
    /// The catalogue folder of an area name: the first piece of the name cut
    /// at every '-' and '(' (empty pieces skipped), trimmed; for "USA" the
    /// second piece too ("USA - Texas") when it begins with a capital A-Z.
    /// A name without any piece keeps `previous`.
    static std::string catalogue_region(const std::string& area_name, const std::string& previous);
    /// Writes the catalogue of the dataset's CRSs (codes below 32767, not
    /// deprecated, excluded projection methods left out) to the file: the
    /// header, then the geographic 2D, projected, compound, vertical and
    /// geographic 3D sections, each holding one folder per region in byte
    /// order with the entries of its areas in area-name order; "\n" line
    /// ends, one used-name set for the whole file. The file is written under
    /// a temporary name and renamed over the path. False when the accessor
    /// is closed, and, with "FILE_ERROR" in last_error, when the file cannot
    /// be created or written (the old file then stays as it was).
    bool write_cs_catalogue(const std::string& path);

    // ---- areas of use ----------------------------------------------------
    // Areas are boxes in degrees; one that crosses the antimeridian is held
    // with east + 360, so west <= east always. Rows without bounds count as
    // unknown areas.
    /// The reserved code of the user-defined area.
    static constexpr std::int64_t user_defined_area_code = 100000;
    /// Fills the area cache once (nothing while closed); a failed statement
    /// is recorded and leaves the cache empty for good.
    void load_areas();
    /// The cached area when the cache is filled and holds the code, else the
    /// database row; false, and the output untouched, when there is none.
    bool area_by_code(std::int64_t code, area_of_use<double>& area);
    /// By name: the fixed survey names ("CONUS", "Great Britain", ...) give
    /// their codes; with a filled cache, the first area in code order whose
    /// name equals the name, or does after removing "USA - ", "UK - " and
    /// "Canada - "; otherwise the stored name, bound as a value (a name given
    /// as an SQL text literal in single quotes is unquoted first). False when
    /// nothing matches.
    bool area_by_name(const std::string& name, area_of_use<double>& area);
    /// True when the named area holds the position (degrees, bounds
    /// inclusive), also after moving the longitude by 360 towards the area.
    /// `area` receives the named area.
    bool area_contains(const std::string& name, area_of_use<double>& area, double longitude, double latitude);
    /// The area_of_use_code of a CRS, 0 unless exactly one row.
    std::int64_t crs_area_code(std::int64_t crs);
    /// The centre of a cached area, longitude wrapped into -180..180; false,
    /// and the outputs untouched, for an area not cached.
    bool area_centre(std::int64_t code, double& longitude, double& latitude);
    /// The share of area a's box that area b's box covers: 1 when either
    /// code is 0, 0 when either area is unknown, the boxes do not overlap
    /// (also after moving boxes beyond 180 one turn west) or either box has
    /// no size.
    double area_overlap_ratio(std::int64_t a, std::int64_t b);
    /// Stores (or replaces) "USER-DEFINED", code user_defined_area_code, in
    /// the area cache; east + 360 when west > east.
    void set_user_defined_area(double west, double east, double south, double north);

    // ---- CRS and datum queries -------------------------------------------
    using code_pair = std::pair<std::int64_t, std::int64_t>;
    using code_pair_list = std::vector<code_pair>;
    /// The number of the newest version-history row (its leading numeric
    /// part) and, in `text`, "EPSG Geodetic Database v<number>, Release Date:
    /// <date>"; 0 and `text` untouched when there is none.
    double dataset_version(std::string& text);
    /// The stored kind text of a CRS ("geographic 2D", "projected", ...),
    /// empty when absent.
    std::string crs_kind(std::int64_t code);
    /// The leading year of a datum's realization epoch, 0 when none.
    int datum_realization_epoch(std::int64_t datum);
    /// vertical_crs_by_datum with "UP" or "DOWN".
    std::int64_t find_vertical_crs_code(std::int64_t datum, std::int64_t unit, bool upward);
    /// The one geographic 2D CRS of a datum, else 0.
    std::int64_t geographic_2d_crs_of_datum(std::int64_t datum);
    /// The datum of a CRS, of its base, or of its compound's horizontal
    /// part's base; 0 when a step finds nothing.
    std::int64_t datum_of_crs(std::int64_t crs);
    /// The one CRS of a vertical datum in the coordinate system that the unit
    /// and the exact direction ("UP", "DOWN") select (any coordinate system
    /// for other units or directions); 0 unless exactly one row.
    std::int64_t vertical_crs_by_datum(std::int64_t datum, const std::string& direction, std::int64_t unit);
    /// (projected CRS, conversion) of the current projected CRSs below 32767
    /// on a geographic CRS, once per equal method of the list, in row order.
    code_pair_list projected_crs_candidates(std::int64_t geographic, std::vector<std::int64_t> methods);

    // ---- projection matching and parameters ------------------------------
    using parameter_values = std::map<std::int64_t, double>;
    using named_parameters = std::map<std::string, double>;
    /// The EPSG methods a projection name may stand for, preferred first (the
    /// list is emptied first and returned).
    std::vector<std::int64_t>& projection_method_candidates(std::vector<std::int64_t>& methods,
                                                            const std::string& name) const;
    /// The code of the node's direct AUTHORITY["EPSG", code] child, else 0.
    static std::int64_t authority_code_of_node(const wkt::wkt_object* node);
    /// The method and the parameters (code -> value) of the first PROJCS and
    /// PROJECTION of a tree. False without them, without a method, or at the
    /// first PARAMETER that the method does not know (what was read stays).
    bool projection_parameters(const wkt::wkt_object* tree, std::int64_t& method, parameter_values& values) const;
    /// Appends the parameter codes of a method (the list is not emptied);
    /// true when there was at least one. Failures are not recorded.
    bool parameter_codes_of_method(std::int64_t method, std::vector<std::int64_t>& codes);
    /// The parameters outside the range the dataset holds for the method
    /// (longitudes -180..360) and those missing, as one text; empty when all
    /// are present and inside. Name form 1 names them by WKT keyword.
    std::string parameter_range_report(std::int64_t method, const parameter_values& values, int name_form);
    /// The parameters of a coordinate operation by WKT keyword; sexagesimal
    /// values in degrees, others as stored; "UNIT" holds the last linear unit.
    named_parameters operation_parameters(std::int64_t operation);
    /// Brings a map into the form the identification compares (parallels in
    /// order, per-method renames and removals, Mercator defaults, the grid
    /// angle from the azimuth). The first method of the list counts.
    static void adjust_projection_parameters(const std::vector<std::int64_t>& methods, named_parameters& values);
    /// "xy_plane_rotation" becomes "rectified_grid_angle" (exact match).
    static void rename_plane_rotation(std::string& name);
    /// The EPSG parameter code of a WKT parameter name for a method, else
    /// the dataset parameter of that name; 0 when none fits.
    std::int64_t parameter_code(std::int64_t method, std::string name) const;
    /// Parses "PROJCS[<PARAMETER nodes><UNIT node>]" of the map into `tree`;
    /// the parse result, false without a tree.
    bool parameter_tree(const named_parameters& values, wkt::wkt_object* tree) const;

    // ---- transformation choice -------------------------------------------
    /// The transformation from source to target whose area covers more than
    /// `threshold` of the requested area, with a method of the selected set
    /// (2 Helmert, 1 all, other parametric), of the smallest accuracy (none
    /// counts 999; the requested area itself is a 999 bonus); the first of
    /// equals. Current transformations first, deprecated ones only when no
    /// current one qualifies. `version` receives the winner's version text.
    std::int64_t best_transformation_in_area(std::int64_t source, std::int64_t target, std::int64_t area,
                                             int selector, std::string& version, double threshold);
    /// The passes 1.0, 0.75, 0.25 and -1, first over the current
    /// transformations, then, when none qualified, with deprecated ones too.
    std::int64_t best_transformation(std::int64_t source, std::int64_t target, std::int64_t area, int selector,
                                     std::string& version);
    /// best_transformation, else the same from target to source (that code
    /// is returned as it is).
    std::int64_t best_transformation_either_way(std::int64_t source, std::int64_t target, std::int64_t area,
                                                int selector, std::string& version);
    /// The most accurate vertical offset (method 9616) between two vertical
    /// CRSs: forward, or reverse (negated code and offset) when strictly
    /// better; the offset in metres. False when none.
    bool vertical_offset(std::int64_t source, std::int64_t target, std::int64_t& operation, double& offset);
    static bool is_not_grid_method(std::int64_t method) noexcept;

    // ---- base chains -----------------------------------------------------
    /// The geocentric CRS at the root of a CRS's base chain, by its kind;
    /// (code, geocentric) or (geographic 2D, geocentric) pairs are appended.
    /// 0 unless the result is a geocentric CRS.
    std::int64_t geocentric_crs_code(std::int64_t code, std::string kind, code_pair_list& pairs);
    /// The geographic 3D CRS of a CRS by its kind; 0 unless the result is one.
    std::int64_t geographic_3d_crs_code(std::int64_t code, std::string kind, code_pair_list& pairs);
    /// The geographic 2D CRS of a CRS by its kind; 0 unless the result is one.
    std::int64_t geographic_2d_crs_code(std::int64_t code, std::string kind);
    /// The transformations between the geocentric CRSs of two CRSs (one of
    /// them geocentric or geographic 3D), directly or through the pivot 5332.
    std::vector<std::int64_t> geocentric_transformations(std::int64_t first, std::int64_t second,
                                                         std::int64_t area, code_pair_list& pairs);
    /// The projection conversion of a projected CRS (last row), else 0.
    std::int64_t projection_conversion_code(std::int64_t code);

    // ---- WKT from dataset rows -------------------------------------------
    // WKT 1 texts written straight from the rows, in the accessor's name
    // style. Every builder appends its fixed messages to the caller's
    // `error` (never cleared); SQLite failures only go to last_error. Row
    // arguments are statements stepped onto the system's (or datum's) row;
    // a builder finalizes only what it prepared. Nothing throws.

    /// AXIS["name",ORIENTATION], nodes (each with a trailing comma) of the
    /// "Axes"/"Axis" and "Orientation(s)" parts of a coordinate-system name,
    /// paired while both lists last; `unit` is set to 0, then to the code of
    /// the "UoM" part (common names, then the dataset's names without a
    /// final 's'). Parts that are not exactly key ':' value are skipped.
    std::string axes_wkt(const std::string& cs_name, std::int64_t& unit, std::string& error) const;
    /// PARAMETER["name",value], per map entry in map order except "UNIT" (a
    /// name holding "file" gets ""); with_unit adds the UNIT node of the
    /// "UNIT" entry and a comma when that unit is cached. An empty map gives
    /// "" and "No parameters. ". The method is not used.
    std::string parameters_wkt(std::int64_t method, const named_parameters& values, std::string& error,
                               bool with_unit) const;
    /// TOWGS84[dX,dY,dZ,rX,rY,rZ,dS] of the best Helmert-type operation from
    /// the CRS to WGS 84 (4326) for the area: metres, position-vector
    /// arc-seconds and parts per million. "" and "No TOWGS84 found. " when
    /// there is none.
    std::string towgs84_wkt(std::int64_t crs, std::int64_t area, std::string& error);
    /// The writer's UNIT node of a cached unit; "" and "Could not find units
    /// code. " otherwise.
    std::string unit_wkt(std::int64_t unit, std::string& error) const;

    /// The text of any CRS by its kind (TOWGS84 in each datum when asked;
    /// style 1 styles geographic 2D names and underscores projection names).
    /// "" without a message for a code the dataset does not hold or another
    /// kind.
    std::string crs_wkt(std::int64_t code, bool towgs84, int style, std::string& error);
    /// GEOGCS of a geographic 2D system: DATUM, PRIMEM (degrees), the UNIT of
    /// its coordinate system (by name, else the unit all its axes share,
    /// else degree), AUTHORITY. Without a datum row only the name and
    /// AUTHORITY. The name is styled only for style 1.
    std::string geographic_2d_wkt(std::int64_t code, std::int64_t area, bool towgs84, int style, sqlite3_stmt* row,
                                  std::string& error);
    /// GEOGCS of a geographic 3D or geocentric system: styled name, the AXIS
    /// nodes of its coordinate system after PRIMEM, UNIT degree.
    std::string geographic_3d_wkt(std::int64_t code, std::int64_t area, bool towgs84, sqlite3_stmt* row,
                                  std::string& error);
    /// As geographic_3d_wkt with the unit of the coordinate-system name, else
    /// metre.
    std::string geographic_wkt_with_axes(std::int64_t code, std::int64_t area, bool towgs84, sqlite3_stmt* row,
                                         std::string& error);
    /// PROJCS: styled name, the base GEOGCS (this system's area of use),
    /// PROJECTION, its parameters and linear UNIT, AUTHORITY. "" with
    /// "Geographic system not found.", "Error in Geographic system. ",
    /// "projection conversion has no matching method. " or "projection not
    /// supported. ".
    std::string projected_crs_wkt(std::int64_t code, bool towgs84, int style, sqlite3_stmt* row,
                                  std::string& error);
    /// COMPD_CS of a projected or geographic 2D part and a vertical part.
    /// "" with "Horizontal system not found." or "No horizontal system added
    /// - may be an unsupported 3D CRS.", or when the horizontal text is empty
    /// (its builder's message stays). A missing vertical part is left out.
    std::string compound_crs_wkt(std::int64_t code, bool towgs84, int style, sqlite3_stmt* row,
                                 std::string& error);
    /// VERT_CS: styled name, VERT_DATUM, AXIS, the coordinate system's unit
    /// (else metre), AUTHORITY. "" and "Vertical system not found." without
    /// the row or its datum row; "" alone for datum or coordinate system 0.
    std::string vertical_crs_wkt(std::int64_t code, std::string& error);
    /// VERT_DATUM["name",2006 for a "Hydrography" scope else 2005,AUTHORITY];
    /// "" without a message when the datum is absent.
    std::string vertical_datum_wkt(std::int64_t datum, std::string& error);
    /// DATUM: styled name, TOWGS84 when asked (that of the longitude
    /// rotation's target for a rotated system), SPHEROID, AUTHORITY.
    std::string datum_wkt(std::int64_t datum, std::int64_t crs, std::int64_t area, bool towgs84,
                          sqlite3_stmt* datum_row, std::string& error);
    /// The source and target texts, then the geocentric transformation text
    /// of each code and the identity text of each pair, comma-separated.
    std::string crs_pair_wkt(std::int64_t source, std::int64_t target, const std::vector<std::int64_t>& transformations,
                             const code_pair_list& pairs, std::string& error);

    /// A transformation: kind 0 TRANSFORM[name, source, target, PARAM_MT[
    /// method keyword, file and numeric PARAMETERs (short names),
    /// transformation_accuracy, method AUTHORITY], AUTHORITY]; kind 1
    /// GEOGTRAN with METHOD and the dataset's parameter names. A negative
    /// code writes the reverse (systems swapped, signs flipped except the
    /// evaluation point). Values in metre, arc-second, parts per million.
    /// Systems equal to `rotation` are replaced by its rotation source.
    /// Geocentric-domain methods go to geocentric_transformation_wkt (a
    /// reverse request adds "Not Reversible. Original order used. "). ""
    /// and "No transform found. " for a code that is not a transformation.
    std::string transformation_wkt(std::int64_t code, int kind, std::string& error, std::int64_t rotation);
    /// The same for geocentric-domain methods, always in stored direction,
    /// with rates converted per year.
    std::string geocentric_transformation_wkt(std::int64_t code, int kind, std::string& error);
    /// A zero geocentric translation between two systems, without an
    /// AUTHORITY of its own; "" (no message) for equal codes.
    std::string identity_transformation_wkt(int kind, std::int64_t first, std::int64_t second, std::string& error);
    // ---- transformation lists, catalogue entries, WKT annotation -----------
    /// Every transformation code of the dataset (code 0 skipped), in row
    /// order: vertical when its source or target is a vertical CRS with an
    /// area of use, else horizontal. False at once, both lists untouched,
    /// when closed; otherwise both lists are emptied first and a failed
    /// prepare gives false (recorded).
    bool split_transformation_codes(std::vector<std::int64_t>& horizontal, std::vector<std::int64_t>& vertical);
    /// The transformations from source to target whose method the library
    /// applies, then those from target to source of the reversible methods
    /// (9603, 9606, 9607) as negated codes; each group in row order. A failed
    /// prepare is recorded and that direction adds nothing.
    std::vector<std::int64_t> transformation_candidates(std::int64_t source, std::int64_t target);
    /// The title "EPSG Code <code> : <name> : <version>" of a transformation
    /// (either sign), its accuracy through "%g", the name of its area when
    /// the area is known (else `area_name` stays), its method and its kind 0
    /// text in the asked direction. False, and every output untouched, when
    /// the dataset holds no such transformation.
    bool describe_transformation(std::int64_t code, std::string& description, std::string& accuracy,
                                 std::string& area_name, std::string& wkt, std::string& error, std::int64_t& method);
    /// A height transformation: geoid models (methods "Geographic3D to ...")
    /// as PARAM_MT "Geoid_Height_Model" with the grid file, its format and
    /// interpolation; vertical offsets (9616) as "Fixed_Height_Offset" with
    /// "vertical_offset" in metres, the only kind that can be reversed
    /// (others go forward with "Not Reversible. Original order used. "). The
    /// systems follow the method node; with `geographic_2d_source` the source
    /// is the one geographic 2D system derived from it, when there is one.
    /// "" and "No transform found. " when nothing could be written.
    std::string height_transformation_wkt(std::int64_t code, int kind, bool geographic_2d_source,
                                          std::string& error);
    /// A time-dependent Helmert transformation (1053, 1056; sign ignored)
    /// frozen at the epoch: each parameter plus its rate times the years
    /// since the reference epoch, written as "Position_Vector" or
    /// "Coordinate_Frame" without the rates. "" without a message for epochs
    /// before 1980; "" and "No transform found. " for other codes.
    std::string transformation_wkt_at_epoch(std::int64_t code, int kind, double epoch, std::string& error);
    /// The skeleton of a transformation of the method between two systems,
    /// every parameter of the method 0. "" and "No transform found. " for a
    /// method without a library keyword.
    std::string template_transformation_wkt(const std::string& name, int kind, std::int64_t method,
                                            std::int64_t source, std::int64_t target, std::string& error);
    /// Appends one short entry per row of a prepared, not yet stepped
    /// statement over all CRS columns: the kind's keyword, the name in the
    /// current name style (made unique against `used_names`, which is shared
    /// by a whole catalogue) and the EPSG authority. Kinds: "geographic 2D",
    /// "geographic 3D" (carrying the code of the geographic 2D CRS derived
    /// from it; no entry without one), "projected", "vertical", "compound".
    /// Rows whose conversion method is excluded give nothing and record no
    /// name; code 0 gives no entry but its name counts. Nothing while
    /// closed; the caller finalizes the statement.
    void catalogue_entries(std::vector<std::string>& entries, sqlite3_stmt* statement, const std::string& kind,
                           std::multiset<std::string>& used_names);
    /// The projection name and the PARAMETER children (name -> value, later
    /// wins) of the first PROJCS of a tree; false without a tree, a PROJCS or
    /// a PROJECTION.
    static bool projection_parameters_from_wkt(const wkt::wkt_object* root, std::string& projection,
                                               named_parameters& parameters);
    /// The cached stored name of a CRS, empty when absent.
    std::string cached_crs_name(std::int64_t code) const;
    /// Gives the first node of the keyword the stored name of its direct
    /// AUTHORITY["EPSG", code] (code not 0, known to the cache); the names
    /// before and after go out. False when any of that is missing.
    bool rename_crs_node(wkt::wkt_object* root, const std::string& keyword, std::string& old_name,
                         std::string& new_name) const;
    /// rename_crs_node for GEOGCS, PROJCS, COMPD_CS and VERT_CS in this
    /// order; `names` (emptied first) maps each old name to its new one.
    /// True for any tree.
    bool rename_crs_nodes(wkt::wkt_object* root, text_map& names) const;
    /// Renames a CRS node whose name the map holds, or the value of a
    /// PARAMETER "model_datum_name" that it holds; false otherwise.
    static bool apply_name_map_to_node(wkt::wkt_object* node, const text_map& names);
    /// apply_name_map_to_node on the node, then on each child, depth first;
    /// false only without a tree.
    static bool apply_name_map(wkt::wkt_object* root, const text_map& names);
    /// Appends AUTHORITY["EPSG", code] unless the node already has an EPSG
    /// authority with a non-zero code (true at once then); false for no node
    /// or code 0.
    static bool ensure_authority(wkt::wkt_object* node, std::int64_t code);
    /// ensure_authority on the first node of the keyword and, when that
    /// succeeds, on the nodes of the same keyword and name found under the
    /// root's direct children; false for no tree, code 0 or no such node.
    static bool set_authority_code(wkt::wkt_object* root, const std::string& keyword, std::int64_t code);
    /// The codes in the order geographic, projected, compound, vertical.
    using authority_code_set = std::array<std::int64_t, 4>;
    /// set_authority_code for GEOGCS, PROJCS, COMPD_CS and VERT_CS with the
    /// four codes; always true.
    static bool set_authority_codes(wkt::wkt_object* root, const authority_code_set& codes);

    // ---- recognition of outside names and WKT ----------------------------
    /// The vertical CRS a free-text label names ("NAVD88 height (ftUS)",
    /// "EGM2008 height"): a fixed keyword table on the text lowered (ASCII
    /// letters), where a datum found there or by name picks its CRS by the
    /// label's unit and direction words; else the CRS name map. 0 when
    /// nothing fits. Codes fixed by the table come back also while closed.
    std::int64_t guess_vertical_crs_code(const std::string& text);
    /// The vertical datum a label names: the datum keyword table, else the
    /// datum name map; 0 when nothing fits.
    std::int64_t guess_vertical_datum_code(const std::string& text);
    /// Rewrites a geodetic datum name into the dataset's spelling: an alias
    /// (whole name, exact) is replaced and ends it; otherwise a two-digit
    /// year gets "19", "D_" / "FD_" go, abbreviations are spelt out and blank
    /// runs collapse (nothing trimmed). Grows a name at most 11 times plus 2.
    void expand_datum_name(std::string& name) const;
    /// Identifies the EPSG codes of the parts of a WKT CRS text (authority
    /// nodes first, then names, then datums, projection parameters and
    /// compound parts). The record is cleared first and filled; the result is
    /// its `complete`. Never throws for bad text; writes nothing into the
    /// accessor's caches.
    bool identify_crs(const std::string& text, struct crs_identification& result);

private:
    bool cached_area(std::int64_t code, area_of_use<double>& area) const;
    bool areas_are_loaded() const;
    std::int64_t choose_transformation(std::int64_t source, std::int64_t target, std::int64_t area, int selector,
                                       std::string& version, double threshold, bool with_deprecated);
    bool has_kind(std::int64_t code, std::string_view kind);
    // The three forms of the geographic texts' unit.
    enum class geographic_unit { coordinate_system, degree, axes };
    std::string geographic_text(std::int64_t code, std::int64_t area, bool towgs84, bool styled,
                                geographic_unit unit_rule, sqlite3_stmt* row, std::string& error);
    // The unit every axis of a coordinate system shares, else 0.
    std::int64_t axis_table_unit(std::int64_t cs);
    // The value converted from `unit` to `target` when both are cached and
    // differ (target 0: none), else as it is.
    double value_in_unit(double value, std::int64_t unit, std::int64_t target) const;
    std::string method_node(int kind, const std::string& method) const;
    std::string transformation_tail(int kind, std::int64_t method, double accuracy, const named_parameters& values,
                                    std::string& error) const;
    // A stored transformation as the WKT texts read it: its name (in the
    // accessor's case style), systems, method and accuracy ...
    struct operation_row {
        std::string name;
        std::int64_t source = 0;
        std::int64_t target = 0;
        std::int64_t method = 0;
        double accuracy = 0.0;
    };
    // ... and one of its parameter values (a file name instead for grids).
    struct parameter_row {
        std::int64_t parameter = 0;
        double value = 0.0;
        std::string file;
        std::int64_t unit = 0;
    };
    // Calls `visit` with each transformation row stored under `code` until it
    // answers false; nothing when the statement cannot be prepared.
    void for_each_operation_row(std::int64_t code, const std::function<bool(const operation_row&)>& visit);
    // The parameter rows of the transformation `code`, in the order stored;
    // nullopt when their statement cannot be prepared.
    std::optional<std::vector<parameter_row>> operation_parameter_rows(std::int64_t code);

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
    // The dataset's own WKT writer: plain mode, two extra decimals.
    std::unique_ptr<wkt::wkt_writer> writer_;
    bool opened_ = false;
};

}  // namespace Zav::geo2
