// Reading the lines of "predefined_info.wkt" into predefined records.

#include "geo2/catalogues/predefined_info.h"
#include "geo2/base/trimmed_text.h"

#include <cstdint>
#include <limits>

namespace Zav::geo2::wkt {

// Lines flow from read_predefined_lines into parse, which splits a line into fields and converts
// them with read_int and trimmed. Bad input is handled at two levels: a malformed number becomes 0
// and the record survives, whereas a line with too few fields is dropped. Both reset and parse
// replace the whole record by assignment, so no field keeps an earlier value.
void predefined_info::reset() { *this = predefined_info{}; }

std::int32_t predefined_info::read_int(const std::string& field)
{
    std::size_t i = 0;
    while (i < field.size() && is_blank(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i >= field.size() || field[i] < '0' || field[i] > '9')
        return 0;
    // Limit of the magnitude: one more for the negative side.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // The value is at most the limit before each multiplication, so the 64-bit arithmetic
        // cannot overflow. "-2147483648" is accepted, but "2147483648" exceeds the positive limit
        // and gives 0.
        if (value > limit)
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

bool predefined_info::parse(const std::string& line)
{
    std::vector<std::string> fields;
    std::string current;
    for (char c : line) {
        if (c == '|' || c == '\t') {
            fields.push_back(std::move(current));
            current.clear();
            if (fields.size() == 8)
                break;
        } else {
            current += c;
        }
    }
    // A line normally ends without a separator, so its eighth field is still in current here. An
    // empty rest is not added: seven fields followed by a closing "|" count as seven, and the line
    // is refused.
    if (fields.size() < 8 && !current.empty())
        fields.push_back(std::move(current));
    if (fields.size() < 8)
        return false;

    // Filled apart and moved in at the end, so that an exception during the conversions leaves
    // this record as it was.
    predefined_info record;
    record.code = read_int(fields[0]);
    record.crs_code = read_int(fields[1]);
    record.extra_code = read_int(fields[2]);
    record.transformation_code = read_int(fields[3]);
    record.name = trimmed(fields[4]);
    // Taken over untrimmed, unlike the name. It cannot contain "|" or a tab, because the split
    // knows no quoting.
    record.crs_wkt = fields[5];
    record.shift_model_id = read_int(fields[6]);
    record.geoid_model_id = read_int(fields[7]);
    *this = std::move(record);
    return true;
}

std::vector<std::shared_ptr<predefined_info>> read_predefined_lines(std::istream& in)
{
    // Declared outside the try block so that the records already read survive an exception.
    std::vector<std::shared_ptr<predefined_info>> records;
    try {
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line.front() == '#')
                continue;
            auto record = std::make_shared<predefined_info>();
            if (record->parse(line))
                records.push_back(std::move(record));
        }
    } catch (...) {
        // A failure while reading ends the list with what was read before it.
    }
    return records;
}

}  // namespace Zav::geo2::wkt
