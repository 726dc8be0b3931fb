// Height-system labels to EPSG vertical CRS and datum codes on the real
// dataset: the keyword rows in their order, the unit and direction words,
// the name-map fallbacks, and what a closed accessor still answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

struct label_case {
    std::string label;
    std::int64_t code;
};

// "réference des altitudes françaises" whose accented letters were replaced
// by U+FFFD on the way.
const std::string kReplacedAccents = "R\xEF\xBF\xBD"
                                     "f\xEF\xBF\xBD"
                                     "rence des altitudes fran\xEF\xBF\xBD"
                                     "aises";

TEST(EpsgVerticalRecognition, VerticalCrsOfLabels)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const label_case cases[] = {
        {"EGM2008 height", 3855},
        {"EGM96", 5773},
        {"EGM84 geoid", 5798},
        {"EGM 96 and 08", 3855},  // "08" is tried first
        {"NAVD88 height", 5703},
        {"NAVD88 height (ftUS)", 6360},
        {"NAVD88 depth (m)", 6357},
        {"NGVD29 height (ftUS)", 5702},
        {"NGVD", 0},  // no year key: fallback, no such name
        {"Poolbeg height (ft(Br36))", 5754},
        {"Poolbeg height (m)", 7962},
        {"Normaal Amsterdams Peil", 5709},
        {"NAP", 5709},
        {"NAP_height", 5709},  // underscores split the first token too
        {"height NAP", 0},     // first token only
        {"DVR90", 5799},
        {"Dansk Normal Nul", 5733},  // datum 5132 by name, metre, up
        {"ODN Orkney", 5740},
        {"ODN (Offshore)", 7707},
        {"OSGM15 / Newlyn", 5701},
        {"CGVD2013", 6647},
        {"CGVD28", 5713},
        {"NGF-IGN69 height", 5720},
        {"EVRF2007 height", 5621},
        {"EVRF2000", 5730},
        {"Bonn height", 0},  // "nn" decides without a year key
        {"LAT depth", 5861},
        {"MSL depth (ft)", 8051},
        {"Mean Sea Level", 5714},
        {kReplacedAccents, 5720},
        {"Reference des Altitudes Francaises", 5720},
        {"JGD2011 height", 6695},
        {"AHD Tasmania", 5712},
        {"RH2000", 5613},
        {"", 0},
        {"no such height system", 0},
    };
    for (const label_case& c : cases)
        EXPECT_EQ(dataset->guess_vertical_crs_code(c.label), c.code) << c.label;
}

TEST(EpsgVerticalRecognition, VerticalDatumOfLabels)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const label_case cases[] = {
        {"EGM2008 height", 1027},
        {"EGM96", 5171},
        {"EGM84 geoid", 5203},
        {"EGM 96 and 08", 1027},
        {"ODN Orkney", 5138},
        {"ODN (Offshore)", 1164},
        {"OSGM15 / Newlyn", 5101},
        {"Dansk Normal Nul", 5132},
        {"DVR90", 5206},
        {"NZVD2016", 1169},
        {"New Zealand Vertical Datum 2009", 1039},
        {"Lowest Astronomic Tide", 1080},  // no row: datum name map
        {"Normaal Amsterdams Peil", 5109},
        {"N60", 5116},
        {"Helsinki height", 5116},
        {"Nivellement General de la France - IGN78", 5120},
        {kReplacedAccents, 5119},
        {"Puerto Rico", 1123},
        {"DHHN2016", 1170},
        {"", 0},
    };
    for (const label_case& c : cases)
        EXPECT_EQ(dataset->guess_vertical_datum_code(c.label), c.code) << c.label;
}

// A real accented spelling in any encoding is not the replaced form and
// does not hold "francaises".
TEST(EpsgVerticalRecognition, RealAccentsAreNotTheReplacedForm)
{
    epsg_dataset closed("");
    EXPECT_EQ(closed.guess_vertical_crs_code("R\xC3\xA9"
                                             "f\xC3\xA9"
                                             "rence des altitudes fran\xC3\xA7"
                                             "aises"),
              0);
    EXPECT_EQ(closed.guess_vertical_crs_code("R\xE9"
                                             "f\xE9"
                                             "rence des altitudes fran\xE7"
                                             "aises"),
              0);
    EXPECT_EQ(closed.guess_vertical_crs_code(kReplacedAccents), 5720);
}

// While closed, the codes the keyword rows fix still come back; rows that
// need the dataset (datums through the unit step, the name maps) give 0.
TEST(EpsgVerticalRecognition, ClosedAccessorKeepsFixedCodes)
{
    epsg_dataset closed("");
    const label_case crs_cases[] = {
        {"EGM2008 height", 3855}, {"ODN Orkney", 5740}, {"NAP", 5709},        {"CGVD2013", 6647},
        {"NAVD88 height", 0},     {"Poolbeg height (m)", 0}, {"LAT depth", 0}, {"Mean Sea Level", 0},
    };
    for (const label_case& c : crs_cases)
        EXPECT_EQ(closed.guess_vertical_crs_code(c.label), c.code) << c.label;
    const label_case datum_cases[] = {
        {"NAVD88 height", 5103}, {"Poolbeg", 5152}, {"Dansk Normal Nul", 5132}, {"Lowest Astronomic Tide", 0}};
    for (const label_case& c : datum_cases)
        EXPECT_EQ(closed.guess_vertical_datum_code(c.label), c.code) << c.label;
    EXPECT_EQ(closed.last_error(), "");
}

}  // namespace
}  // namespace Zav::geo2
