// The fixed table of tidal and water-level reference surfaces (LAT, MSL,
// MLLW, ...) and the vertical CRS text written for a level, unit and axis
// direction: the EPSG definition when the dataset has one, else a text of
// the library's own with a "ZAV" authority code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geo2/catalogues/vertical_level.h"

namespace Zav::geo2 {

class epsg_dataset;

/// Built once and read-only afterwards: every operation is const and may run
/// on any thread (the dataset's own look-ups are thread-safe). The dataset is
/// held by reference and must outlive the table.
class vertical_datum_table {
public:
    /// Keeps the dataset and builds the 38 levels.
    explicit vertical_datum_table(epsg_dataset& dataset);

    /// The process-wide table over the process-wide EPSG dataset, created on
    /// first use.
    static vertical_datum_table* instance();

    const std::vector<vertical_level>& levels() const noexcept { return levels_; }

    /// The level at a position; none outside the table.
    std::optional<vertical_level> level_at(std::size_t index) const;
    /// The first level whose code equals `code`; none when there is no such level.
    std::optional<vertical_level> find_level(std::uint32_t code) const;
    /// The first level, in table order, whose name or else abbreviation equals
    /// the text exactly (case-sensitive); none when no level matches.
    std::optional<vertical_level> find_level(const std::string& text) const;

    /// The names (abbreviations) in table order: filter 0 all levels, 1 those
    /// with code 1024 or more, 2 the EPSG levels; any other filter nothing.
    std::vector<std::string> level_names(int filter) const;
    std::vector<std::string> level_abbreviations(int filter) const;

    /// VERT_CS text of the level (found by name or abbreviation) in a unit
    /// (EPSG unit code) with a height (`up`) or depth axis: the dataset's
    /// vertical CRS on the level's datum with that unit and direction when
    /// there is one, else VERT_CS with the level_crs_name, the level's datum,
    /// the dataset's UNIT and the axis. Empty when no level matches. Quotes in
    /// the name are doubled so that outside text stays inside its value.
    std::string level_crs_wkt(const std::string& level, std::int64_t unit_code, bool up, bool normalize,
                              const std::string& location, std::int32_t epoch_start,
                              std::int32_t epoch_years) const;
    /// "<level> height|depth[ at <location>][ <start>-<end>][ (<unit>)]",
    /// normalised with case style 0 when asked.
    std::string level_crs_name(const std::string& level_name, std::int64_t unit_code, bool up, bool normalize,
                               const std::string& location, std::int32_t epoch_start,
                               std::int32_t epoch_years) const;

    /// Decimal text to a 32-bit integer; 0 when it is not a number or out of range.
    static std::int32_t to_int(const std::string& text);

private:
    std::vector<std::string> select(int filter, bool names) const;

    epsg_dataset& dataset_;
    std::vector<vertical_level> levels_;
};

}  // namespace Zav::geo2
