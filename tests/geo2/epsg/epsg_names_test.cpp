// Name normalisation, code look-ups by plain, prefixed and styled names, the
// name styles (also per thread), projection, method and parameter names and
// the built-in tables.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "geo2/epsg/epsg_method_sets.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// Checks how `epsg_dataset` turns names into identifiers and finds codes by them, and what its
// built-in tables hold. Parameterised suites pair a small case struct with a fixture and a value
// list; the plain tests cover name styles, keywords and method sets. Normalisation is the base for
// the rest, as look-ups, styled names and projection names all show its effects. Tests of static
// functions, styles and built-in tables run without a database, while those that look up stored
// names need the real dataset.
struct normalize_case {
    std::string prefix;
    std::string input;
    int style;
    std::string output;
    bool result;
};

// Carries only the parameter: normalisation is static, so there is no accessor to set up.
class EpsgNormalize : public testing::TestWithParam<normalize_case> {};

TEST_P(EpsgNormalize, RewritesIntoIdentifierForm)
{
    const normalize_case& c = GetParam();
    // A copy, because `normalize_name` rewrites its argument in place and the untouched input is
    // needed again for `normalized_name`, which must agree with it.
    std::string name = c.input;
    EXPECT_EQ(epsg_dataset::normalize_name(c.prefix, name, c.style), c.result);
    EXPECT_EQ(name, c.output);
    EXPECT_EQ(epsg_dataset::normalized_name(c.prefix, c.input, c.style), c.output);
}

// The result tells whether there was input, not whether output remains: "(())" gives an empty name
// and true, while "" gives false and does not even receive the prefix. Runs of separators become
// one underscore and trailing ones vanish, so "__A  b__" gives "_a_b". In style 4 short words go
// to capitals, as in "DE_LA". The two bytes of the accented letter act as one separator, which
// leaves "Hj" as a short word and gives "HJ_Rsey". Style 1 keeps the plus sign, and the unknown
// style 7 leaves the case alone.
INSTANTIATE_TEST_SUITE_P(
    Names, EpsgNormalize,
    testing::Values(normalize_case{"", "WGS 84 / UTM zone 31N", 2, "wgs_84_utm_zone_31n", true},
                    normalize_case{"", "NAD83(HARN)", 2, "nad83_harn", true},
                    normalize_case{"", "ETRS89-TM35FIN(E,N)", 2, "etrs89_tm35fin_e_n", true},
                    normalize_case{"", "WGS 84", 4, "WGS_84", true},
                    normalize_case{"", "Reseau National Belge 1972", 4, "Reseau_National_Belge_1972", true},
                    normalize_case{"", "reseau geodesique de la reunion 1992", 4,
                                   "Reseau_Geodesique_DE_LA_Reunion_1992", true},
                    normalize_case{"", "Paris RGS", 0, "Paris_RGS", true},
                    normalize_case{"", "__A  b__", 2, "_a_b", true},
                    normalize_case{"", "(())", 2, "", true},
                    normalize_case{"KG_", "(())", 2, "KG_", true},
                    normalize_case{"", "", 2, "", false},
                    normalize_case{"KG_", "", 0, "", false},
                    normalize_case{"", "wgs 1984", 4, "WGS_1984", true},
                    normalize_case{"", "CH1903+ / LV95", 1, "CH1903+_LV95", true},
                    normalize_case{"", "Mixed Case", 7, "Mixed_Case", true},
                    normalize_case{"GCS_", "Hj\xC3\xB6rsey 1955", 4, "GCS_HJ_Rsey_1955", true},
                    normalize_case{"", "x-axis translation", 4, "X_Axis_Translation", true}),
    [](const testing::TestParamInfo<normalize_case>& info) { return "Case" + std::to_string(info.index); });

// Stresses length and byte range together: 200000 bytes run through all 256 values 781 times,
// including the zero byte and those above 127.
TEST(EpsgNormalizeLong, LongNameOfEveryByte)
{
    std::string name;
    for (int i = 0; i < 200000; ++i)
        name.push_back(static_cast<char>(i % 256));
    std::string out = name;
    // The output must be strictly shorter, since neighbouring separator bytes collapse into one
    // underscore; the search for "__" confirms that no run survived.
    EXPECT_TRUE(epsg_dataset::normalize_name("", out, 2));
    EXPECT_LT(out.size(), name.size());
    EXPECT_EQ(out.find("__"), std::string::npos);
}

// A code of 0 stands for a name that must not be found.
struct lookup_case {
    std::string name;
    std::int64_t code;
};

class EpsgCrsByName : public testing::TestWithParam<lookup_case> {};

TEST_P(EpsgCrsByName, FindsPlainPrefixedAndStyledNames)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->crs_code_by_name(GetParam().name), GetParam().code) << GetParam().name;
}

// Known prefixes such as "GCS_", "KG_" and "KP_" are taken off before the search, but "FG_" is not
// one of them. "GCS_WGS_1984" gives 0 because this look-up goes by CRS name alone; `identify_crs`
// finds it through the datum. A bare prefix like "D_" leaves nothing to search for. Tests are
// named by index, so inserting a case renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Names, EpsgCrsByName,
                         testing::Values(lookup_case{"WGS 84", 4326}, lookup_case{"GCS_WGS_84", 4326},
                                         lookup_case{"KG_WGS_84", 4326}, lookup_case{"GCS_WGS_1984", 0},
                                         lookup_case{"FG_WGS_84", 0}, lookup_case{"KP_ETRS89_UTM_zone_32N", 25832},
                                         lookup_case{"Amersfoort / RD New + NAP height", 7415},
                                         lookup_case{"wgs_84_utm_zone_31n", 32631},
                                         lookup_case{"ODN height", 5701}, lookup_case{"", 0},
                                         lookup_case{"D_", 0}, lookup_case{"K_", 0}),
                         [](const testing::TestParamInfo<lookup_case>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(EpsgNames, CodeByNameStripsPrefixes)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->find_code_by_name(dataset->geodetic_datum_codes(), "D_European_Datum_1950"), 6230);
    // Two prefixes in a row come off one after the other: "KD_" first, then "D_".
    EXPECT_EQ(dataset->find_code_by_name(dataset->geodetic_datum_codes(), "KD_D_European_Datum_1950"), 6230);
    // A huge name is only normalised, never sent to SQL.
    EXPECT_EQ(dataset->find_code_by_name(dataset->geodetic_datum_codes(), std::string(100000, '\'')), 0);
    // The candidate codes come from the open accessor, so the list is not empty; the 0 shows that
    // a closed accessor cannot read the names behind it.
    epsg_dataset closed{std::string()};
    EXPECT_EQ(closed.find_code_by_name(dataset->geodetic_datum_codes(), "WGS 84"), 0);
}

TEST(EpsgNames, ProjectedByZoneAndRegion)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The same zone, base CRS and region lead to different systems by unit. The unit is matched by
    // its short label: "ftUS" selects 2227, while the spelled-out form in the next check does not
    // and ends at 26943.
    EXPECT_EQ(dataset->projected_crs_code_by_zone({"3", 4269, "California", "ftUS"}), 2227);
    EXPECT_EQ(dataset->projected_crs_code_by_zone({"3", 4269, "California", "US survey foot"}), 26943);
    EXPECT_EQ(dataset->projected_crs_code_by_zone({"31N", 4326, "UTM", "m"}), 32631);
    // A base CRS code that fits no system gives 0, even though zone and region are the same as in
    // the check before.
    EXPECT_EQ(dataset->projected_crs_code_by_zone({"31N", 1, "UTM", "m"}), 0);
    EXPECT_EQ(dataset->projected_crs_code_by_region({"Texas North", 4269, "", "ftUS"}), 2275);
    EXPECT_EQ(dataset->projected_crs_code_by_region({"Texas North", 4269, "", "m"}), 32137);
}

TEST(EpsgNameStyles, SetNameStyle)
{
    // Styles are kept in the accessor itself, so no database is needed.
    epsg_dataset dataset{std::string()};
    EXPECT_EQ(dataset.name_style(), 0);
    dataset.set_name_style(1);
    EXPECT_EQ(dataset.geographic_prefix(), "KG_");
    EXPECT_EQ(dataset.projected_prefix(), "KP_");
    EXPECT_EQ(dataset.vertical_prefix(), "KV_");
    EXPECT_EQ(dataset.compound_prefix(), "KC_");
    EXPECT_EQ(dataset.datum_prefix(), "KD_");
    EXPECT_EQ(dataset.case_style(), 0);
    // Style 2 replaces everything style 1 set, including clearing the projected prefix, and is the
    // only one of the two that changes the case style.
    dataset.set_name_style(2);
    EXPECT_EQ(dataset.geographic_prefix(), "GCS_");
    EXPECT_EQ(dataset.projected_prefix(), "");
    EXPECT_EQ(dataset.datum_prefix(), "D_");
    EXPECT_EQ(dataset.case_style(), 4);
    // Any other value keeps prefixes and case style but takes the number.
    dataset.set_name_style(7);
    EXPECT_EQ(dataset.name_style(), 7);
    EXPECT_EQ(dataset.geographic_prefix(), "GCS_");
    EXPECT_EQ(dataset.case_style(), 4);
    // Returning to 0 has to clear the prefixes explicitly, as the step before has just shown that
    // an unlisted number leaves them standing.
    dataset.set_name_style(0);
    EXPECT_EQ(dataset.geographic_prefix(), "");
    EXPECT_EQ(dataset.datum_prefix(), "");
    EXPECT_EQ(dataset.case_style(), 0);
}

// The geographic name of a datum as a builder writes it: prefix and case
// style of the calling thread's style.
std::string styled_geographic_name(const epsg_dataset& dataset, const std::string& name)
{
    // Takes prefix and case style from one settings object, so both belong to the same style even
    // if it is changed afterwards.
    const epsg_dataset::name_style_settings style = dataset.current_name_style();
    return epsg_dataset::normalized_name(style.geographic_prefix, name, style.case_style);
}

// The accessor's own style 1 is the background against which overrides are seen: "OSGB 1936"
// becomes "KG_OSGB_1936" without one, "OSGB_1936" under style 0 and "GCS_Osgb_1936" under style 2.
TEST(EpsgNameStyles, ThreadOverrideLeavesOtherThreadsAlone)
{
    epsg_dataset dataset{std::string()};
    dataset.set_name_style(1);
    {
        epsg_dataset::scoped_thread_name_style guard(dataset, 0);
        EXPECT_EQ(styled_geographic_name(dataset, "OSGB 1936"), "OSGB_1936");
        std::string other;
        // The thread is joined at once, so `other` is fully written before it is read, and the
        // outer guard is still alive while it runs.
        std::thread([&] { other = styled_geographic_name(dataset, "OSGB 1936"); }).join();
        EXPECT_EQ(other, "KG_OSGB_1936");
        {
            // Overrides nest: the inner one hides the outer, and leaving its block brings back
            // style 0 rather than the accessor's style 1.
            epsg_dataset::scoped_thread_name_style inner(dataset, 2);
            EXPECT_EQ(styled_geographic_name(dataset, "OSGB 1936"), "GCS_Osgb_1936");
            // Another accessor on the same thread keeps its own style.
            epsg_dataset second{std::string()};
            EXPECT_EQ(second.geographic_prefix(), "");
        }
        EXPECT_EQ(styled_geographic_name(dataset, "OSGB 1936"), "OSGB_1936");
    }
    EXPECT_EQ(styled_geographic_name(dataset, "OSGB 1936"), "KG_OSGB_1936");
    // The guard has to restore the style during stack unwinding too; otherwise an exception would
    // leave this thread on style 0 for all later names.
    try {
        epsg_dataset::scoped_thread_name_style guard(dataset, 0);
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dataset.name_style(), 1);
    EXPECT_EQ(styled_geographic_name(dataset, "OSGB 1936"), "KG_OSGB_1936");
}

// An override with an unlisted number behaves like `set_name_style` with one: the number 9 is
// reported, while prefix and case style remain those of style 2, which the thread saw before the
// guard.
TEST(EpsgNameStyles, OverrideOfAnOtherValueKeepsTheSeenPrefixes)
{
    epsg_dataset dataset{std::string()};
    dataset.set_name_style(2);
    epsg_dataset::scoped_thread_name_style guard(dataset, 9);
    EXPECT_EQ(dataset.name_style(), 9);
    EXPECT_EQ(dataset.geographic_prefix(), "GCS_");
    EXPECT_EQ(dataset.case_style(), 4);
}

// One method code with its two expected spellings; both are empty for a code that is not known.
struct projection_case {
    std::int64_t method;
    std::string underscored;
    std::string spaced;
};

class EpsgProjectionNames : public testing::TestWithParam<projection_case> {};

TEST_P(EpsgProjectionNames, BothForms)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const projection_case& c = GetParam();
    EXPECT_EQ(dataset->underscored_projection_name(c.method), c.underscored) << c.method;
    EXPECT_EQ(dataset->spaced_projection_name(c.method), c.spaced) << c.method;
}

// The underscored form can lose detail: 9829 and 9810 both give "Polar_Stereographic", and only
// the spaced form tells the variants apart, so that form cannot be turned back into one code.
// Tests are named after the method code, which means a code may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(
    Methods, EpsgProjectionNames,
    testing::Values(projection_case{9829, "Polar_Stereographic", "Polar Stereographic Variant B"},
                    projection_case{9810, "Polar_Stereographic", "Polar Stereographic Variant A"},
                    projection_case{1044, "Mercator_Variant_C", "Mercator Variant C"},
                    projection_case{9826, "Lambert_Conformal_Conic_1SP_West", "Lambert Conformal Conic 1SP WEST"},
                    projection_case{1026, "Popular_Visualisation_Pseudo_Mercator",
                                    "Popular Visualisation Pseudo Mercator"},
                    projection_case{9807, "Transverse_Mercator", "Transverse Mercator"},
                    // Not in the tables: the stored method name in case style 4.
                    projection_case{9817, "Lambert_Conic_Near_Conformal", "Lambert Conic Near Conformal"},
                    projection_case{9603, "Geocentric_Translations_Geog2d_Domain",
                                    "Geocentric Translations Geog2d Domain"},
                    projection_case{1, "", ""}),
    [](const testing::TestParamInfo<projection_case>& info) { return "Method" + std::to_string(info.param.method); });

TEST(EpsgKeywords, MethodsAndParameters)
{
    // Keywords need no accessor. Several methods can share one, as 1034 and 1039 do here, and a
    // code without a keyword gives an empty string instead of an error.
    EXPECT_EQ(epsg_dataset::method_keyword(1034), "molodensky_badekas");
    EXPECT_EQ(epsg_dataset::method_keyword(1039), "molodensky_badekas");
    EXPECT_EQ(epsg_dataset::method_keyword(9615), "ntv2");
    EXPECT_EQ(epsg_dataset::method_keyword(9614), "");
    EXPECT_EQ(epsg_dataset::parameter_keyword(8805), "scale_factor");
    EXPECT_EQ(epsg_dataset::parameter_keyword(8800), "");
    EXPECT_EQ(epsg_dataset::parameter_keyword(8833), "central_meridian");
    EXPECT_EQ(epsg_dataset::parameter_keyword(8818), "pseudo_standard_parallel_1");
}

TEST(EpsgParameterNames, LibraryNames)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->library_parameter_name_of_code(8611), "ppm");
    EXPECT_EQ(dataset->library_parameter_name_of_code(1047), "t_0");
    EXPECT_EQ(dataset->library_parameter_name_of_code(1049), "t_trans");
    // A name without a short form is not rejected but comes back in lower case, whereas an unknown
    // code, checked next, gives an empty string.
    EXPECT_EQ(dataset->library_parameter_name("Foo_Bar"), "foo_bar");
    EXPECT_EQ(dataset->library_parameter_name_of_code(1), "");
    // Starts with a stray entry, so the equality below also shows that `supported_method_codes`
    // replaces the old contents instead of adding to them.
    epsg_dataset::code_set methods{1};
    dataset->supported_method_codes(methods);
    EXPECT_EQ(methods, all_transformation_methods);
}

TEST(EpsgMethodSets, FinalContents)
{
    // Builds the unions step by step: the 2D and geocentric sets must give `parametric_methods`,
    // and adding the grid methods must give the full set. A method added to one of the parts has
    // to reach the joined sets as well.
    epsg_dataset::code_set joined = parametric_methods_2d;
    joined.insert(geocentric_methods.begin(), geocentric_methods.end());
    EXPECT_EQ(parametric_methods, joined);
    joined.insert(grid_methods.begin(), grid_methods.end());
    EXPECT_EQ(all_transformation_methods, joined);
}

// ---- built-in tables -------------------------------------------------------

TEST(EpsgBuiltinTables, Contents)
{
    epsg_dataset dataset{std::string()};
    // Exact sizes make any added, lost or duplicate key show up, so a deliberate change to a table
    // must update its number here.
    EXPECT_EQ(dataset.datum_aliases().size(), 78u);
    EXPECT_EQ(dataset.prefixed_datum_names().size(), 32u);
    EXPECT_EQ(dataset.parameter_short_names().size(), 19u);
    EXPECT_EQ(dataset.excluded_methods().size(), 14u);
    const std::string hjorsey = "Hj\xC3\xB6rsey 1955";
    // Confirms that the accented letter is stored as two bytes: 12 visible characters make 13
    // bytes. The escape ends before "r", which is not a hexadecimal digit.
    ASSERT_EQ(hjorsey.size(), 13u);
    EXPECT_EQ(dataset.datum_aliases().at(hjorsey), "Hjorsey 1955");
    // The same letter encoded to UTF-8 twice must not be a key; that would mean the table's text
    // had been converted once too often.
    EXPECT_EQ(dataset.datum_aliases().count("Hj\xC3\x83\xC2\xB6rsey 1955"), 0u);
    EXPECT_EQ(dataset.datum_aliases().at("Amer. Samoa 1962"), "American Samoa 1962");
    EXPECT_EQ(dataset.datum_aliases().at("Samoa Islands 1962"), "American Samoa 1962");
    // Keys are matched exactly, so neither another letter case nor a doubled space finds the
    // entry.
    EXPECT_EQ(dataset.datum_aliases().count("sirgas 2000"), 0u);
    EXPECT_EQ(dataset.datum_aliases().count("SIRGAS  2000"), 0u);
    EXPECT_EQ(dataset.parameter_short_names().at("Scale_Difference"), "ppm");
    EXPECT_EQ(dataset.parameter_short_names().at("Parameter_Reference_Epoch"), "t_0");
    EXPECT_EQ(dataset.excluded_methods().count(9832), 1u);
    EXPECT_EQ(dataset.excluded_methods().count(9834), 1u);
    EXPECT_EQ(dataset.excluded_methods().count(9833), 0u);
    // Filling again must not add entries: the size stays at 78.
    dataset.fill_builtin_tables();
    EXPECT_EQ(dataset.datum_aliases().size(), 78u);
}

TEST(EpsgBuiltinTables, NamesResolveInTheDataset)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const auto& datums = dataset->geodetic_datum_codes();
    // Joins the two steps a caller takes: the alias table turns the accented name into plain
    // "Hjorsey 1955", and the look-up finds that spelling in the dataset.
    EXPECT_EQ(dataset->find_code_by_name(datums, dataset->datum_aliases().at("Hj\xC3\xB6rsey 1955")), 6658);
    for (const std::string& name :
         {dataset->datum_aliases().at("SIRGAS 2000"), dataset->prefixed_datum_names().at("D_SIRGAS"),
          dataset->prefixed_datum_names().at("D_SIRGAS_2000")}) {
        // The capital S at the end of "AmericaS" is part of the table's value. The look-up still
        // reaches 6674, as normalised names are compared without regard to case.
        EXPECT_EQ(name, "Sistema de Referencia Geocentrico para las AmericaS 2000");
        EXPECT_EQ(dataset->find_code_by_name(datums, name), 6674);
    }
}

}  // namespace
}  // namespace Zav::geo2
