// Model file names from WKT: only plain relative names pass, so a document
// can never point the grid loaders outside the model folders.
#include "geo2/wkt/model_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace Zav::geo2::wkt {
namespace {

TEST(ModelFileName, RelativeNamesOnly)
{
    struct row {
        std::string name;
        bool accepted;
    };
    const row rows[] = {
        {"QUE27-98.gsb", true},
        {"sub/a.gsb", true},
        {"sub\\deeper\\a.gsb", true},
        {"a..b.gsb", true},            // dots inside a component are fine
        {"..gsb", true},
        {"", true},                    // empty names are the callers' to report
        {"/a.gsb", false},
        {"\\a.gsb", false},
        {"C:a.gsb", false},
        {"c:\\grids\\a.gsb", false},
        {"..\\a.gsb", false},
        {"../outside.gsb", false},
        {"sub/../../a.gsb", false},
        {"sub/..", false},
        {"..", false},
        {std::string("a\0b.gsb", 7), false},
    };
    for (const row& r : rows)
        EXPECT_EQ(model_file_name_accepted(r.name), r.accepted) << r.name;
}

TEST(ModelFileName, RefusalMessage)
{
    EXPECT_EQ(model_file_name_refused("../a.gsb"), "Geoid model file name not accepted: '../a.gsb'. ");
}

}  // namespace
}  // namespace Zav::geo2::wkt
