// The model files a coordinate manager's set refers to (shift grids of grid
// transformations and of the projection, geoid files of vertical models),
// each with where it was looked for, when, and whether it was there, so a
// caller can report missing files before any conversion is tried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zav::geo2 {

struct used_file {
    /// Entry status.
    static constexpr int kNotSet = 0;
    static constexpr int kFound = 1;
    static constexpr int kNotFound = 2;
    static constexpr int kFileError = 3;
    /// Entry kinds.
    static constexpr int kXShiftFile = 1;       // longitude or easting differences
    static constexpr int kYShiftFile = 2;       // latitude or northing differences
    static constexpr int kHeightFile = 3;       // grid height or geoid file

    /// Empty path, stamp 0, status 0, kind 0.
    used_file() = default;
    /// path = the model folder settings::find_file names (empty when none)
    /// followed by `file_name` as given; stamp = now (seconds since 1970 UTC);
    /// status 1 when a file-system status query finds an object at `path`
    /// (nothing is opened), else 2.
    used_file(const std::string& file_name, int kind);

    std::string path;
    std::int64_t stamp = 0;
    int status = kNotSet;
    int kind = 0;
};

/// The entries in registration order.
class used_file_registry {
public:
    /// Removes every entry.
    void clear() { entries_.clear(); }
    /// Builds used_file(file_name, kind); it overwrites the entry whose path
    /// equals `file_name` exactly as passed (so a missing file, stored under
    /// its bare name, is held once), else it is appended.
    void add(const std::string& file_name, int kind);
    /// Overwrites the entry whose path equals entry.path, else appends; how a
    /// caller records status 3 after failing to read a file.
    void update(const used_file& entry);
    /// The first entry of that path (exact) and its index; false when none.
    bool find(const std::string& path, used_file& entry, int& index) const;
    /// The first entry of that kind and its index; false when none.
    bool find_by_kind(int kind, used_file& entry, int& index) const;
    /// The path of the first entry of that kind, "" when none.
    std::string path_of_kind(int kind) const;
    /// Entries with status 2 or 3.
    int count_missing() const;
    /// An entry of kind 1 or 2 has status 2 or 3.
    bool horizontal_file_missing() const;
    /// An entry of kind 3 has status 2 or 3.
    bool height_file_missing() const;
    /// "<path> not found. " for each status 2 and "<path> file error. " for
    /// each status 3, in order and concatenated; "" when none.
    std::string report() const;

    const std::vector<used_file>& entries() const noexcept { return entries_; }
    std::size_t size() const noexcept { return entries_.size(); }

private:
    std::vector<used_file> entries_;
};

}  // namespace Zav::geo2
