// The coordinate-system catalogue file that the suite's other programs show
// as a tree: one section per CRS kind, one folder per region (the first part
// of the EPSG area names), one abbreviated WKT line per CRS.
#include <map>
#include <vector>

#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/replacing_file.h"
#include "geo2/base/trimmed_text.h"

namespace Zav::geo2 {
namespace {

// Fills a sorted map of region folders for each section by running the CRS query once per area,
// then prints the folders that received entries. Areas sharing a region name merge into one
// folder. The set of used names lives across all sections, so the order of the section table
// influences which of two equal names gets a suffix. Output goes to a replacing_file and counts as
// written only after its commit succeeds.
struct catalogue_section {
    const char* name;
    std::string_view kind;
};

constexpr catalogue_section kSections[] = {
    {"Geographic Coordinate Systems", crs_kind_texts::geographic_2d},
    {"Projected Coordinate Systems", crs_kind_texts::projected},
    {"Compound Coordinate Systems", crs_kind_texts::compound},
    {"Vertical Coordinate Systems", crs_kind_texts::vertical},
    {"Geographic 3D Coordinate Systems", crs_kind_texts::geographic_3d},
};

// The ordering matters beyond looks: an area whose name yields no piece inherits the region of the
// area before it, and entries within a folder follow the order of the areas.
constexpr const char* kAreaQuery = "SELECT area_code,area_name FROM epsg_area ORDER BY area_name;";
// The kind and the area are bound; codes of 32767 and above are the
// registry's private range.
constexpr const char* kCrsQuery =
    "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind=?1 AND area_of_use_code=?2 "
    "AND coord_ref_sys_code<32767 AND deprecated=0;";

// The non-empty pieces of the name between '-' and '(' characters.
std::vector<std::string> region_pieces(const std::string& name)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : name) {
        if (c == '-' || c == '(') {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

}  // namespace

// Keeps the first piece of the name, plus the state for the USA: "Germany - west" gives "Germany"
// and "USA - Texas" stays "USA - Texas".
std::string epsg_dataset::catalogue_region(const std::string& area_name, const std::string& previous)
{
    const std::vector<std::string> pieces = region_pieces(area_name);
    if (pieces.empty())
        return previous;
    std::string region = trimmed(pieces[0]);
    if (region == "USA" && pieces.size() > 1) {
        const std::string state = trimmed(pieces[1]);
        // A second piece that does not start with a capital is not taken as a state, so "USA -
        // onshore" falls into the plain "USA" folder.
        if (!state.empty() && state[0] >= 'A' && state[0] <= 'Z')
            region = "USA - " + state;
    }
    return region;
}

bool epsg_dataset::write_cs_catalogue(const std::string& path)
{
    if (!is_open())
        return false;
    replacing_file file(path);
    if (!file.is_open()) {
        set_error(kFileError, nullptr, {});
        return false;
    }
    std::ostream& out = file.stream();
    out << kCatalogueHeader << '\n';

    std::multiset<std::string> used_names;
    for (const catalogue_section& section : kSections) {
        out << "<dir=" << quote(section.name) << ">\n";
        std::map<std::string, std::vector<std::string>> regions;
        sqlite3_stmt* areas = prepare(kAreaQuery);
        sqlite3_stmt* crs_rows = nullptr;
        // The kind is bound once per section and survives the resets below. SQLITE_STATIC is
        // enough because the text is a constant that outlives the statement.
        if (areas != nullptr &&
            sqlite3_prepare_v2(db_, kCrsQuery, -1, &crs_rows, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(crs_rows, 1, section.kind.data(), static_cast<int>(section.kind.size()),
                              SQLITE_STATIC) == SQLITE_OK) {
            const std::string kind(section.kind);
            std::string region;
            while (sqlite3_step(areas) == SQLITE_ROW) {
                region = catalogue_region(column_text(areas, 1), region);
                // SQLite refuses to bind to a statement that has been stepped and not reset, so
                // the reset must come before the new area code.
                sqlite3_reset(crs_rows);
                sqlite3_bind_int64(crs_rows, 2, sqlite3_column_int64(areas, 0));
                // Indexing the map creates the folder even if the area adds no entry, which is why
                // empty ones are skipped when printing.
                catalogue_entries(regions[region], crs_rows, kind, used_names);
            }
        }
        // Finalizing a null statement does nothing, so these two calls cover a failed prepare as
        // well.
        sqlite3_finalize(crs_rows);
        sqlite3_finalize(areas);
        for (const auto& [region, entries] : regions) {
            if (entries.empty())
                continue;
            out << "\t<dir=" << quote(region) << ">\n";
            for (const std::string& entry : entries)
                out << "\t\t" << entry << '\n';
            out << "\t</dir>\n";
        }
        out << "</dir>\n";
    }
    if (!file.commit()) {
        set_error(kFileError, nullptr, {});
        return false;
    }
    return true;
}

}  // namespace Zav::geo2
