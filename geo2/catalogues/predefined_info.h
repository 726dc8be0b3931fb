// One predefined survey set-up of "predefined_info.wkt": a coordinate
// reference system with an optional datum transformation (EPSG or grid
// shift model) and an optional geoid model under one code and one name.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace Zav::geo2 {
class epsg_dataset;
}

namespace Zav::geo2::wkt {

class geoid_model_finder;
class shift_model_finder;

/// A record of the predefined list; immutable once in the list.
struct predefined_info {
    std::int32_t code = 0;
    std::string name;
    std::int32_t crs_code = 0;
    /// Kept with the record; no operation of the library reads it.
    std::int32_t extra_code = 0;
    std::int32_t transformation_code = 0;
    /// The system's WKT, used when crs_code is 0.
    std::string crs_wkt;
    std::int32_t shift_model_id = 0;
    std::int32_t geoid_model_id = 0;

    /// All integers 0, all texts empty.
    void reset();

    /// Fills the record from one line of the file: fields separated by "|" or
    /// tab, every separator ending a field (a non-empty rest after the last
    /// separator is one more field); fields past the eighth are ignored.
    /// Integer fields are decimal with leading blanks and a sign allowed and
    /// anything after the digits ignored; no number or one outside 32 bits
    /// reads 0. The name is trimmed of blanks at both ends. Returns false, and
    /// leaves the record unchanged, for fewer than 8 fields.
    bool parse(const std::string& line);

    /// The entry as one WKT text: the system (EPSG code or own text), the
    /// other geographic system of the transformation and the transformation
    /// (EPSG code or shift model, left out without both a source and a target
    /// GEOGCS), the geoid model, underscores in names turned into blanks, and
    /// a METADATA node with the name, source "ZAV" and the code. The dataset
    /// writes in name style 0 for the calling thread only. The model fields
    /// are model ids as int_to_id reads them. Empty for code 0. Failures of
    /// the dataset or the finders propagate.
    std::string to_wkt(epsg_dataset& dataset, const geoid_model_finder& geoids,
                       const shift_model_finder& shifts) const;

    /// The integer of one field as parse reads it.
    static std::int32_t read_int(const std::string& field);
};

/// Reads the lines of a predefined file: empty lines and lines whose first
/// character is "#" are skipped (no trimming: " #x" is an entry), every other
/// line is parsed into a new record and kept when it parses, in file order.
/// An exception while reading or parsing ends the reading with the records
/// read so far.
std::vector<std::shared_ptr<predefined_info>> read_predefined_lines(std::istream& in);

}  // namespace Zav::geo2::wkt
