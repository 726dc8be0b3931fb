// The short entries of the coordinate-system catalogue: per CRS row the
// kind's keyword, the name in the current name style, made unique across the
// whole catalogue, and the EPSG authority.

#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"

namespace Zav::geo2 {

void epsg_dataset::catalogue_entries(std::vector<std::string>& entries, sqlite3_stmt* statement,
                                     const std::string& kind, std::multiset<std::string>& used_names)
{
    if (!is_open() || statement == nullptr)
        return;
    const name_style_settings style = current_name_style();
    const bool geographic_3d = kind == crs_kind_texts::geographic_3d;
    std::string prefix;
    std::string keyword;
    if (kind == crs_kind_texts::geographic_2d) {
        prefix = style.geographic_prefix;
        keyword = "GEOGCS[";
    } else if (kind == crs_kind_texts::projected) {
        prefix = style.projected_prefix;
        keyword = "PROJCS[";
    } else if (kind == crs_kind_texts::vertical) {
        prefix = style.vertical_prefix;
        keyword = "VERT_CS[";
    } else if (kind == crs_kind_texts::compound) {
        prefix = style.compound_prefix;
        keyword = "COMPD_CS[";
    } else if (geographic_3d) {
        keyword = "GEOGCS[";
    }

    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        std::string name = column_text(statement, 1);
        const std::int64_t base = sqlite3_column_int64(statement, 6);
        const std::int64_t conversion = sqlite3_column_int64(statement, 7);

        // A conversion the cache does not hold counts as method 0; the
        // catalogue only reads, so nothing is inserted.
        const auto method = conversion_methods_.find(conversion);
        if (method != conversion_methods_.end() && excluded_methods_.count(method->second) != 0)
            continue;

        if (used_names.count(name) == 1)
            name += geographic_3d ? std::string("_3D") : "_" + std::to_string(code);
        used_names.insert(name);

        // A geographic 3D system is listed under the geographic 2D system
        // derived from it; its own base column names its geocentric system.
        std::int64_t authority_code = code;
        if (geographic_3d) {
            authority_code = select_code("source_geogcrs_code", code, "coord_ref_sys_code",
                                         "epsg_coordinatereferencesystem",
                                         "coord_ref_sys_kind='geographic 2D' AND coord_ref_sys_code<32767");
            if (authority_code == 0 && base != 0 && crs_kind(base) == crs_kind_texts::geographic_2d)
                authority_code = base;
        }

        if (code == 0 || keyword.empty())
            continue;
        if (geographic_3d && authority_code == 0)
            continue;
        if (!normalize_name(prefix, name, 0) || name.empty())
            continue;
        entries.push_back(keyword + quote(name) + "," + authority_wkt(authority_code) + "]");
    }
}

}  // namespace Zav::geo2
