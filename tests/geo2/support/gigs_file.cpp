// The GIGS test-file reader: header key/value lines, field labels and the
// tab-separated data rows.
#include "tests/geo2/support/gigs_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "tests/geo2/support/test_data.h"

namespace Zav::geo2::test {
namespace {

// Parses a GIGS text file in one pass into three lists: data rows, header pairs and field labels.
// Lookups by name ignore case and answer from those lists. An index found among the labels is used
// directly as a cell index in a row, so labels and cells must keep the same column order. A
// label's bracketed details are split separately, only when asked for.
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string upper(std::string text)
{
    // std::toupper is undefined for negative char values, hence the cast through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> split_tabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        cells.push_back(trim(cell));
    // Only trailing empty cells go; inner ones stay so later cells keep their column index. "a,
    // empty, b, empty" becomes three cells.
    while (!cells.empty() && cells.back().empty())
        cells.pop_back();
    return cells;
}

}  // namespace

std::optional<double> gigs_tolerance::radians() const
{
    const std::string u = upper(unit);
    constexpr double degree = std::numbers::pi / 180;
    // Prefix tests accept plurals too. 0.0003 second gives 0.0003 * pi / 180 / 3600, about
    // 1.454e-9 radians.
    if (u.rfind("SECOND", 0) == 0 || u.rfind("ARC-SECOND", 0) == 0)
        return value * degree / 3600;
    if (u.rfind("DEGREE", 0) == 0)
        return value * degree;
    if (u.rfind("GRAD", 0) == 0 || u.rfind("GON", 0) == 0)
        return value * std::numbers::pi / 200;
    return std::nullopt;
}

double gigs_row::number(std::size_t i) const
{
    // A cell past the end of the row reads as empty text, which std::stod rejects by throwing
    // std::invalid_argument.
    return std::stod(text(i));
}

const std::string& gigs_row::text(std::size_t i) const
{
    // Static, so the returned reference stays valid after the call. Rows can be shorter than the
    // label list because trailing empty cells were dropped.
    static const std::string empty;
    return i < cells.size() ? cells[i] : empty;
}

std::optional<gigs_file> gigs_file::read(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    gigs_file file;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (trim(line).empty())
            continue;
        // The blank-line check above guarantees that line[0] exists.
        if (line[0] != '#') {
            file.rows_.push_back(gigs_row{split_tabs(line)});
            continue;
        }
        // "# [i]: label" lines are field labels, "# key: value" headers; the
        // "# [0]\t# [1]..." column ruler has no colon and is skipped.
        const auto header_cells = split_tabs(line.substr(1));
        const std::string body = header_cells.empty() ? std::string() : header_cells.front();
        // The first colon splits the line, so further colons stay in the value.
        const auto colon = body.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = trim(body.substr(0, colon));
        const std::string value = trim(body.substr(colon + 1));
        // "[0]: Point" has the key "[0]" and stores "Point". The number in the brackets is not
        // read; position in the file alone sets the field index.
        if (key.size() > 2 && key.front() == '[' && key.back() == ']')
            file.fields_.push_back(value);
        else
            file.headers_.emplace_back(key, value);
    }
    return file;
}

// Headers keep file order, so the first of several equal keys wins.
std::optional<std::string> gigs_file::header(const std::string& key) const
{
    for (const auto& [k, v] : headers_)
        if (upper(k) == upper(key))
            return v;
    return std::nullopt;
}

std::optional<gigs_tolerance> gigs_file::tolerance(const std::string& key) const
{
    const auto text = header(key);
    if (!text)
        return std::nullopt;
    std::istringstream in(*text);
    gigs_tolerance tol;
    // Without a leading number there is no tolerance. A missing unit is accepted and stays empty,
    // which makes radians() return nullopt.
    if (!(in >> tol.value))
        return std::nullopt;
    in >> tol.unit;
    return tol;
}

std::optional<std::size_t> gigs_file::field(const std::string& text) const
{
    const std::string wanted = upper(text);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (upper(fields_[i]).find(wanted) != std::string::npos)
            return i;
    return std::nullopt;
}

std::string gigs_file::direction(const gigs_row& row) const
{
    // A missing column and an empty cell both give an empty string, so callers cannot tell them
    // apart.
    const auto column = field("Direction");
    return column ? upper(row.text(*column)) : std::string();
}

bool gigs_file::round_trip(const gigs_row& row) const
{
    const auto column = field("Remarks");
    return column && upper(row.text(*column)).find("ROUND TRIP") != std::string::npos;
}

std::optional<std::filesystem::path> find_gigs_file(const std::string& stem)
{
    const auto folder = shared_data_path("gigs");
    if (!folder)
        return std::nullopt;
    // The error_code overloads keep filesystem failures from throwing; a failed step ends the
    // search. Directory order is unspecified, so a stem should match one file only.
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(*folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && it->path().filename().string().rfind(stem, 0) == 0)
            return it->path();
    }
    return std::nullopt;
}

gigs_field parse_gigs_field(const std::string& label)
{
    gigs_field field;
    const auto open = label.find(" (");
    // The last bracket closes the part, so brackets nested inside it survive.
    const auto close = label.rfind(')');
    auto trim = [](std::string text) {
        const auto first = text.find_first_not_of(" \t");
        const auto last = text.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    field.axis = trim(label.substr(0, open));
    if (open == std::string::npos || close == std::string::npos || close < open)
        return field;
    std::vector<std::string> parts;
    const std::string inside = label.substr(open + 2, close - open - 2);
    std::size_t start = 0;
    // The <= lets a trailing semicolon yield a final empty part.
    while (start <= inside.size()) {
        const auto end = inside.find(';', start);
        parts.push_back(trim(inside.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    auto code_after = [](const std::string& part, const std::string& prefix) {
        if (part.rfind(prefix, 0) != 0)
            return -1;
        try {
            return std::stoi(part.substr(prefix.size()));
        } catch (const std::exception&) {
            return -1;
        }
    };
    if (!parts.empty())
        field.gigs_crs_code = code_after(parts.front(), "GIGS CRS Code ");
    // Counting from the end tolerates a varying number of names in the middle. With five parts
    // ending in "metre; EPSG CRS code 32631", the unit is parts[3] and the code 32631.
    if (parts.size() >= 2) {
        field.epsg_crs_code = code_after(parts.back(), "EPSG CRS code ");
        field.unit = parts[parts.size() - 2];
    }
    return field;
}

}  // namespace Zav::geo2::test
