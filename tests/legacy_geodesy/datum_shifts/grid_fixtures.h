// Builders of the grid files the datum-shift tests, the fuzz seeds and the
// benchmark write: NADCON ".las"/".los" pairs (also converted from the shared
// CTable2 grids) and easting/northing ".bin" pairs.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zav_test::grids {

struct NadConSpec {
    std::int32_t ncols = 24;
    std::int32_t nrows = 4;
    float xmin = -120.0f;
    float dx = 1.0f;
    float ymin = 40.0f;
    float dy = 1.0f;
    // Node values in arc-seconds by (row, column).
    std::function<float(int, int)> latitude = [](int, int) { return 1.0f; };
    std::function<float(int, int)> longitude = [](int, int) { return 2.0f; };
};

inline void Put(std::string& bytes, std::size_t offset, const void* value, std::size_t size)
{
    std::memcpy(bytes.data() + offset, value, size);
}

// The 96-byte header record (padded to the row length) and the rows of one
// file of a pair.
inline std::string NadConFile(const NadConSpec& spec, bool latitude_file)
{
    const std::size_t record = (static_cast<std::size_t>(spec.ncols) + 1) * 4;
    std::string bytes(std::max<std::size_t>(record, 96) + record * spec.nrows, '\0');
    std::memcpy(bytes.data(), "NADCON EXTRACTED REGION", 23);
    const std::int32_t nz = 1;
    const float angle = 0.0f;
    Put(bytes, 64, &spec.ncols, 4);
    Put(bytes, 68, &spec.nrows, 4);
    Put(bytes, 72, &nz, 4);
    Put(bytes, 76, &spec.xmin, 4);
    Put(bytes, 80, &spec.dx, 4);
    Put(bytes, 84, &spec.ymin, 4);
    Put(bytes, 88, &spec.dy, 4);
    Put(bytes, 92, &angle, 4);
    for (int r = 0; r < spec.nrows; ++r) {
        const std::size_t row = record * (r + 1);
        const std::int32_t word = r + 1;
        Put(bytes, row, &word, 4);
        for (int c = 0; c < spec.ncols; ++c) {
            const float v = latitude_file ? spec.latitude(r, c) : spec.longitude(r, c);
            Put(bytes, row + 4 + 4 * static_cast<std::size_t>(c), &v, 4);
        }
    }
    return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes <folder>/<name>.las and .los.
inline void WriteNadConPair(const std::string& folder, const std::string& name, const NadConSpec& spec)
{
    WriteFile(folder + "/" + name + ".las", NadConFile(spec, true));
    WriteFile(folder + "/" + name + ".los", NadConFile(spec, false));
}

// A CTable2 grid (160-byte header, radians, (lam, phi) float32 pairs) as a
// NADCON pair: header values in degrees, node values in arc-seconds, the lam
// (positive west) values into ".los", the phi values into ".las". False when
// the file is missing or not CTable2.
inline bool ConvertCTable2(const std::string& ctable_path, const std::string& folder, const std::string& name)
{
    const std::optional<std::string> bytes = ReadFile(ctable_path);
    if (!bytes || bytes->size() < 160 || bytes->compare(0, 11, "CTABLE V2.0") != 0)
        return false;
    double ll[4];
    std::int32_t lim[2];
    std::memcpy(ll, bytes->data() + 96, sizeof ll);
    std::memcpy(lim, bytes->data() + 128, sizeof lim);
    const double degrees = 180.0 / M_PI;
    const double seconds = 648000.0 / M_PI;
    if (bytes->size() < 160 + 8 * static_cast<std::size_t>(lim[0]) * lim[1])
        return false;
    auto node = [&](int r, int c, int k) {
        float v;
        std::memcpy(&v, bytes->data() + 160 + 8 * (static_cast<std::size_t>(r) * lim[0] + c) + 4 * k, 4);
        return static_cast<float>(v * seconds);
    };
    NadConSpec spec;
    spec.ncols = lim[0];
    spec.nrows = lim[1];
    spec.xmin = static_cast<float>(ll[0] * degrees);
    spec.ymin = static_cast<float>(ll[1] * degrees);
    spec.dx = static_cast<float>(ll[2] * degrees);
    spec.dy = static_cast<float>(ll[3] * degrees);
    spec.longitude = [&](int r, int c) { return node(r, c, 0); };
    spec.latitude = [&](int r, int c) { return node(r, c, 1); };
    WriteNadConPair(folder, name, spec);
    return true;
}

struct EastNorthSpec {
    float xmin = 0.0f;
    float xmax = 1000.0f;
    float dx = 100.0f;
    float ymin = 0.0f;
    float ymax = 500.0f;
    float dy = 50.0f;
    // Values in record order (index), for the "E" and "N" file.
    std::function<float(std::int64_t)> east = [](std::int64_t) { return 1.0f; };
    std::function<float(std::int64_t)> north = [](std::int64_t) { return 2.0f; };
    std::int64_t count = -1;  // -1: (columns × rows) from the header
};

inline std::int64_t EastNorthCount(const EastNorthSpec& spec)
{
    const auto columns = static_cast<std::int64_t>(std::llround((double(spec.xmax) - spec.xmin) / spec.dx)) + 1;
    const auto rows = static_cast<std::int64_t>(std::llround((double(spec.ymax) - spec.ymin) / spec.dy)) + 1;
    return columns * rows;
}

inline std::string EastNorthFile(const EastNorthSpec& spec, bool east)
{
    const std::int64_t count = spec.count >= 0 ? spec.count : EastNorthCount(spec);
    std::string bytes(24 + 4 * static_cast<std::size_t>(count), '\0');
    const float header[6] = {spec.xmin, spec.xmax, spec.dx, spec.ymin, spec.ymax, spec.dy};
    Put(bytes, 0, header, 24);
    for (std::int64_t i = 0; i < count; ++i) {
        const float v = east ? spec.east(i) : spec.north(i);
        Put(bytes, 24 + 4 * static_cast<std::size_t>(i), &v, 4);
    }
    return bytes;
}

// Writes <folder>/<east_name> and <folder>/<north_name>.
inline void WriteEastNorthPair(const std::string& folder, const std::string& east_name,
                               const std::string& north_name, const EastNorthSpec& spec)
{
    WriteFile(folder + "/" + east_name, EastNorthFile(spec, true));
    WriteFile(folder + "/" + north_name, EastNorthFile(spec, false));
}

}  // namespace zav_test::grids
