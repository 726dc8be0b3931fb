// Reading the IOGP GIGS conversion and transformation test files: tab-
// separated rows after '#' header lines that give the tolerances and the
// field labels, a direction column (FORWARD/REVERSE) and a remarks column
// that marks the round-trip point. One reader serves every series.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Zav::geo2::test {

/// A header tolerance such as "Geographic Tolerance: 0.0003 second".
struct gigs_tolerance {
    double value = 0;
    std::string unit;  // "metre", "second", "degree", "gradians", ...

    /// The value in radians for angle units (second, degree, grad); nullopt
    /// for other units.
    std::optional<double> radians() const;
};

struct gigs_row {
    std::vector<std::string> cells;

    /// The number in cell i (std::stod); throws when it is not a number.
    double number(std::size_t i) const;
    const std::string& text(std::size_t i) const;
};

/// A field label such as "Easting (GIGS CRS Code 62001; GIGS projCRS A1;
/// WGS 84 / UTM zone 31N; metre; EPSG CRS code 32631)" taken apart.
struct gigs_field {
    std::string axis;          // "Easting"
    int gigs_crs_code = -1;    // 62001
    std::string unit;          // "metre", "decimal degree"
    int epsg_crs_code = -1;    // 32631; -1 for "No direct EPSG equivalent"
};

/// Splits a field label; the axis alone when it has no bracketed part.
gigs_field parse_gigs_field(const std::string& label);

class gigs_file {
public:
    /// Reads the file; nullopt when it cannot be opened. Carriage returns and
    /// trailing empty cells are dropped; blank lines are skipped.
    static std::optional<gigs_file> read(const std::filesystem::path& path);

    /// The header value after "<key>:" (e.g. "Cartesian Tolerance"), or
    /// nullopt.
    std::optional<std::string> header(const std::string& key) const;
    /// A header tolerance read as "<number> <unit>".
    std::optional<gigs_tolerance> tolerance(const std::string& key) const;
    /// The field labels "[i]: <label>" in order.
    const std::vector<std::string>& fields() const noexcept { return fields_; }
    /// The first field whose label contains `text` (case-insensitive), or
    /// nullopt.
    std::optional<std::size_t> field(const std::string& text) const;
    /// Field i's label taken apart.
    gigs_field field_info(std::size_t i) const { return parse_gigs_field(i < fields_.size() ? fields_[i] : ""); }
    const std::vector<gigs_row>& rows() const noexcept { return rows_; }

    /// The row's direction cell ("FORWARD", "REVERSE"), upper-cased.
    std::string direction(const gigs_row& row) const;
    /// Whether the row's remark names the round trip calculation point.
    bool round_trip(const gigs_row& row) const;

private:
    std::vector<std::pair<std::string, std::string>> headers_;
    std::vector<std::string> fields_;
    std::vector<gigs_row> rows_;
};

/// The GIGS file whose name begins with `stem` (e.g.
/// "GIGS_tfm_5201_GeogGeocen_output"), searched below the shared gigs/
/// folder; nullopt when the folder or file is absent.
std::optional<std::filesystem::path> find_gigs_file(const std::string& stem);

}  // namespace Zav::geo2::test
