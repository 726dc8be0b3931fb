// Fixtures of the EPSG accessor tests: the accessor over the real dataset
// (built once per test program by the library's runner), a scratch folder
// per test, and small databases made of the real Tables script plus a few
// rows written by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "geo2/epsg/epsg_database.h"
#include "geo2/epsg/epsg_dataset.h"
#include "tests/geo2/support/test_data.h"
#include "tests/support/unique_name.h"

namespace Zav::geo2::test {

/// The accessor over the real dataset, opened once per test program; null
/// when the dataset is absent.
inline epsg_dataset* real_dataset()
{
    static epsg_dataset* dataset = [] {
        const std::string file = epsg_database_file();
        return file.empty() ? nullptr : new epsg_dataset(file);
    }();
    return dataset;
}

#define ZAV_REQUIRE_EPSG_DATASET(dataset)                                                 \
    ::Zav::geo2::epsg_dataset* dataset = ::Zav::geo2::test::real_dataset();              \
    if (dataset == nullptr)                                                              \
    GTEST_SKIP() << "EPSG dataset not available: " << ::Zav::geo2::test::epsg_problem()

/// A folder of the running test's own, removed with the object.
class scratch_folder {
public:
    scratch_folder() : path_(std::filesystem::temp_directory_path() / ("zav-epsg-" + ::zav_test::UniqueName()))
    {
        std::filesystem::create_directories(path_);
    }
    ~scratch_folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    /// Writes the bytes to a file of the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path_ / name, std::ios::binary);
        out << bytes;
        return file(name);
    }

private:
    std::filesystem::path path_;
};

/// The real Tables script, or empty when the dataset is absent.
inline std::string tables_script()
{
    const auto path = shared_data_path("epsg/EPSG_v9_6_Tables_PostgreSQL.sql");
    return path ? path->string() : std::string();
}

inline std::string data_script()
{
    const auto path = shared_data_path("epsg/EPSG_v9_6_Data_PostgreSQL.sql");
    return path ? path->string() : std::string();
}

/// A database of the real schema holding only the rows of `inserts`, built
/// by the runner; empty (with a test failure) when the build fails.
inline std::string small_database(const scratch_folder& folder, const std::string& inserts)
{
    const std::string rows = folder.write("rows.sql", inserts);
    const std::string target = folder.file("small.db");
    std::string error;
    if (!build_dataset_file(tables_script(), rows, target, error)) {
        ADD_FAILURE() << "small database not built: " << error;
        return {};
    }
    return target;
}

}  // namespace Zav::geo2::test
