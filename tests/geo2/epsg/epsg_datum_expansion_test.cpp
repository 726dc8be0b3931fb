// Datum names as other programs write them, rewritten into the dataset's
// spelling and looked up among the geodetic datums of the real dataset; the
// rewriting rules themselves on a closed accessor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

std::string expanded(const epsg_dataset& dataset, std::string name)
{
    dataset.expand_datum_name(name);
    return name;
}

TEST(EpsgDatumExpansion, ExpandedNamesFindTheirDatums)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        const char* name;
        const char* expanded;
        std::int64_t datum;
    } cases[] = {
        {"WGS84", "World Geodetic System 1984", 6326},
        {"D_WGS_1984", "World Geodetic System 1984", 6326},
        {"ED50", "European Datum 1950", 6230},
        {"ETRS89", "European Terrestrial Reference System 1989", 6258},
        {"D_ETRS_1989", "European Terrestrial Reference System 1989", 6258},
        {"GDA94", "Geocentric Datum of Australia 1994", 6283},
        {"NAD83", "North American Datum 1983", 6269},
        {"NAD 1983 HARN", "NAD83 High Accuracy Reference Network ", 6152},
        {"NAD27 Michigan", "NAD27 Michigan", 6268},
    };
    for (const auto& c : cases) {
        const std::string name = expanded(*dataset, c.name);
        EXPECT_EQ(name, c.expanded) << c.name;
        EXPECT_EQ(dataset->find_code_by_name(dataset->geodetic_datum_codes(), name), c.datum) << c.name;
    }
}

TEST(EpsgDatumExpansion, RewritingRules)
{
    const epsg_dataset closed("");
    const struct {
        const char* name;
        const char* expanded;
    } cases[] = {
        {"D_European_1950", "European Datum 1950"},  // alias: taken as it stands
        {"RED", "REuropean Datum "},                 // inside other capitals too
        {"A 1 23", "A 1 1923"},                      // first adjacent pair
        {"NAD 1927", "North American Datum 1927"},   // four digits: no year change
        {"ETRS 2000", "European Terrestrial Reference System 2000"},
        {"ETRF2000", "European Terrestrial Reference System 2000"},
        {"FD_ED50", "European Datum 1950"},
        {"D_", "D "},  // too short for the prefix rule
        {"__A", " A"},  // a leading run stays as one blank
        {"A  B  ", "A B "},
        {"NAD83 CSRS", "NAD83 Canadian Spatial Reference System "},
        {"NAD 1983 NSRS2007", "NAD83 National Spatial Reference System 2007"},
        {"S-JTSK", "System Jednotne Trigonometricke Site Katastralni "},
        {"ed50", "ed1950"},  // case-sensitive abbreviations
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expanded(closed, c.name), c.expanded) << c.name;
}

// No expansion holds a later abbreviation, so a name of abbreviations grows
// at most eleven times plus the two digits of a year.
TEST(EpsgDatumExpansion, GrowthIsBounded)
{
    const epsg_dataset closed("");
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "NTF";
    name += "84";
    const std::size_t before = name.size();
    closed.expand_datum_name(name);
    EXPECT_LE(name.size(), 11 * before + 2);
    EXPECT_GT(name.size(), 10 * (before - 2));
}

}  // namespace
}  // namespace Zav::geo2
