// Reading the ".wkt" files of model folders into geoid and shift records:
// which files count, folder order, missing folders, and the files skipped
// with a warning (bad ids, model files outside the folder) while the others
// still load.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/log/log.h"
#include "geo2/catalogues/geoid_model_info.h"
#include "geo2/catalogues/shift_model_info.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"
#include "tests/support/unique_name.h"

namespace Zav::geo2::wkt {
namespace {

using namespace test;
namespace stdfs = std::filesystem;

// Gives each test its own folder tree under the system's temporary directory. The unique name
// keeps tests that run at the same time from seeing each other's files. Call folder() before
// write(), since opening a file does not create its directory.
class ModelFiles : public ::testing::Test {
protected:
    ModelFiles() : root_(stdfs::temp_directory_path() / ("zav-models-" + ::zav_test::UniqueName()))
    {
        stdfs::create_directories(root_);
    }
    ~ModelFiles() override
    {
        // The error_code form does not throw on a file system error, which matters in a
        // destructor.
        std::error_code ec;
        stdfs::remove_all(root_, ec);
    }

    std::string folder(const std::string& name) const
    {
        stdfs::create_directories(root_ / name);
        return (root_ / name).string();
    }
    void write(const std::string& folder_name, const std::string& file, const std::string& text) const
    {
        // Binary mode keeps the bytes as given on each platform. The stream is a temporary, so the
        // file is flushed and closed when the statement ends, before a reader opens it.
        std::ofstream(root_ / folder_name / file, std::ios::binary) << text;
    }
    // This path is handed out but not created, so the readers meet a folder that does not exist.
    std::string missing() const { return (root_ / "missing").string(); }

    stdfs::path root_;
};

// Collects the warnings of the process log while it lives.
class warnings {
public:
    // Members are set up in the order of their declaration: the vector exists before the slot that
    // fills it is connected, and the signal mode is switched on last. SetLevel and SetMode return
    // the earlier values, which are kept for the destructor.
    warnings()
        : connection_(QLog::LogSignal.connect([this](const CZAVTime&, QLog::eSeverity severity, const std::string& line) {
              if (severity == QLog::Warning)
                  lines_.push_back(line);
          })),
          level_(QLog::SetLevel(2)),
          mode_(QLog::SetMode(QLog::kModeSignal))
    {
    }
    ~warnings()
    {
        // The log settings are process-wide, so they go back to their earlier values in reverse
        // order. The scoped connection is released after this body and before the vector, as
        // members are destroyed last to first.
        QLog::SetMode(mode_);
        QLog::SetLevel(level_);
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    boost::signals2::scoped_connection connection_;
    int level_;
    int mode_;
};

// Keeps the order of the records, so comparing the result checks both which files were loaded and
// in what order.
std::vector<std::string> files_of(const std::vector<std::shared_ptr<geoid_model_info>>& records)
{
    std::vector<std::string> out;
    for (const auto& r : records)
        out.push_back(r->model_file);
    return out;
}

// One definition loads out of five entries. The extension is compared with its case, so "b.WKT"
// does not count, "d.wkt" counts but cannot be parsed, and "x.wkt" is a directory.
TEST_F(ModelFiles, OnlyRegularFilesEndingInDotWkt)
{
    const std::string a = folder("a");
    write("a", "a.wkt", geoid_definition("a.gtx"));
    write("a", "b.WKT", geoid_definition("b.gtx"));
    write("a", "c.txt", geoid_definition("c.gtx"));
    write("a", "d.wkt", "not a definition");
    stdfs::create_directories(root_ / "a" / "x.wkt");
    const auto records = read_geoid_model_files({a});
    EXPECT_EQ(files_of(records), std::vector<std::string>{"a.gtx"});
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0]->wkt_path, a + "/a.wkt");
    EXPECT_EQ(records[0]->to_grid_model_parameters().file_folder(), "");  // no id: unassigned
}

TEST_F(ModelFiles, FoldersInTheirOrderMissingOnesSkipped)
{
    const std::string one = folder("one");
    const std::string two = folder("two");
    write("one", "z.wkt", geoid_definition("one.gtx", zav("1")));
    write("two", "a.wkt", geoid_definition("two.gtx", zav("2")));
    // The folders are passed against their alphabetical order, so sorting them would put "one.gtx"
    // first and fail the test.
    const auto records = read_geoid_model_files({two, missing(), one});
    EXPECT_EQ(files_of(records), (std::vector<std::string>{"two.gtx", "one.gtx"}));
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[1]->to_grid_model_parameters().file_folder(), one);
}

// Five files cover the outcomes: a good one, an id that throws, an id that is refused quietly, a
// model file outside the folder and one in a subfolder. The exception for "b.wkt" must be caught
// per file, or the files after it would be lost.
TEST_F(ModelFiles, ABadFileIsSkippedWithAWarningAndTheOthersLoad)
{
    const std::string f = folder("f");
    write("f", "a.wkt", geoid_definition("a.gtx", zav("1")));
    write("f", "b.wkt", geoid_definition("b.gtx", zav("12345678z")));
    write("f", "c.wkt", geoid_definition("c.gtx", zav("abc")));  // bad decimal id: quiet
    write("f", "d.wkt", geoid_definition("../d.gtx"));
    write("f", "e.wkt", geoid_definition("sub/e.gtx"));
    warnings log;
    const auto records = read_geoid_model_files({f});
    EXPECT_EQ(files_of(records), (std::vector<std::string>{"a.gtx", "sub/e.gtx"}));
    // Two warnings for three skipped files, in file order; the size is asserted first because the
    // lines are indexed below.
    ASSERT_EQ(log.lines().size(), 2U);
    EXPECT_NE(log.lines()[0].find("b.wkt"), std::string::npos);
    // The warning passes on the text of the exception, so the log tells why the file was skipped.
    EXPECT_NE(log.lines()[0].find("Unexpected content found while parsing character string."), std::string::npos);
    EXPECT_NE(log.lines()[1].find("d.wkt"), std::string::npos);
}

TEST_F(ModelFiles, ShiftFilesFollowTheSameRules)
{
    const std::string shift = folder("shift");
    const std::string nadcon = folder("nadcon");
    const std::string geographic = transform(
        "S", param_mt("NADCON", parameter("latitude_difference_file", "conus.las")) + "," +
                 R"(GEOGCS["NAD27",AUTHORITY["EPSG","4267"]],GEOGCS["NAD83",AUTHORITY["EPSG","4269"]],)" + zav("4"));
    write("nadcon", "conus.wkt", geographic);
    // The id is long enough to be read as hexadecimal and has a "q" in it, so it gives the first
    // of the two warnings; the absolute grid path in the next file gives the second.
    write("shift", "bad.wkt", transform("S", zav("0xq23456789")));
    write("shift", "outside.wkt", transform("S", param_mt("m", parameter("grid_file", "C:\\grids\\x.gsb"))));
    write("shift", "none.txt", geographic);
    // This definition has no ZAV id and still loads.
    write("shift", "plain.wkt", transform("P", param_mt("m", parameter("grid_file", "sub/x.gsb"))));
    warnings log;
    const auto records = read_shift_model_files({shift, missing(), nadcon});
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0]->grid_file, "sub/x.gsb");
    EXPECT_EQ(records[0]->wkt_path, shift + "/plain.wkt");
    // The latitude file was given as "conus.las", and the record keeps the name without its
    // extension.
    EXPECT_EQ(records[1]->grid_file, "conus");
    EXPECT_EQ(records[1]->to_grid_model_parameters().file_folder(), nadcon);
    EXPECT_EQ(log.lines().size(), 2U);
}

}  // namespace
}  // namespace Zav::geo2::wkt
