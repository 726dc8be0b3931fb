// The keyword table: composed keys equal their literal text (checked again
// at run time beside the compile-time checks of the header), and the texts
// whose spelling matters to their users.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "geo2/base/wkt/keywords.h"

namespace Zav::geo2::wkt {
namespace {

namespace kw = keywords;

// Composed at compile time: a joined key is usable wherever a constant is.
static_assert(kw::molodensky_badekas_coordinate_frame.size() == 35);
static_assert(kw::latitude_and_longitude_difference_file.starts_with(kw::latitude));

TEST(WktKeywords, ComposedKeysEqualTheirLiterals)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {kw::molodensky_badekas, "molodensky_badekas"},
        {kw::abridged_molodensky, "abridged_molodensky"},
        {kw::iterative_molodensky, "iterative_molodensky"},
        {kw::standard_molodensky, "standard_molodensky"},
        {kw::molodensky_badekas_position_vector, "molodensky_badekas_position_vector"},
        {kw::molodensky_badekas_coordinate_frame, "molodensky_badekas_coordinate_frame"},
        {kw::latitude_difference_file, "latitude_difference_file"},
        {kw::longitude_difference_file, "longitude_difference_file"},
        {kw::latitude_and_longitude_difference_file, "latitude_and_longitude_difference_file"},
        {kw::easting_difference_file, "easting_difference_file"},
        {kw::northing_difference_file, "northing_difference_file"},
        {kw::easting_and_northing_difference_file, "easting_and_northing_difference_file"},
        {kw::transformation_accuracy, "transformation_accuracy"},
    };
    for (const auto& [key, literal] : cases) {
        EXPECT_EQ(key, literal);
        // The view ends where the text ends: nothing of a neighbour follows.
        EXPECT_EQ(key.data()[key.size()], '\0') << literal;
    }
}

TEST(WktKeywords, TextsWhoseSpellingMatters)
{
    EXPECT_EQ(kw::new_zealand, "new zealand");  // a blank, never an underscore
    EXPECT_EQ(kw::one_sp, "1sp");
    EXPECT_EQ(kw::vert_datum_2005, "2005");
    EXPECT_EQ(kw::indent, "    ");
    // The joiner and the separator after "elt_" hold the same text but are
    // separate constants.
    EXPECT_EQ(kw::joiner, kw::elt_separator);
    EXPECT_NE(static_cast<const void*>(&kw::joiner), static_cast<const void*>(&kw::elt_separator));
    EXPECT_EQ(kw::projection_name.substr(0, kw::projection.size()), kw::projection);
}

}  // namespace
}  // namespace Zav::geo2::wkt
