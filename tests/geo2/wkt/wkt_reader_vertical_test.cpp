// Heights through WKT: VERT_CS into a vertical datum, vertical TRANSFORMs
// with their horizontal system and models, fixed offsets and geoid model
// PARAM_MTs (kinds, anonymous models named after their file, refused file
// names, grid and value units), and the EGM96 grid of the shared data folder
// applied through a manager read from WKT, and again after writing it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kWgs84;
using test::kUtm;

// Has no UNIT and no AUTHORITY. Most TRANSFORM texts below end in it, so "MSL height" is the name
// expected of a vertical datum read from them.
const std::string kMslVertCs = R"wkt(VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005]])wkt";

using test::node_of;

// Builds a fixed offset PARAM_MT. The value is pasted in as text, so a caller decides how the
// number is spelled. The extra text lands inside the PARAM_MT after the PARAMETER and must bring
// its own leading comma.
std::string offset_model(const std::string& value, const std::string& extra = "")
{
    return R"wkt(PARAM_MT["Vertical_Offset",PARAMETER["vertical_offset",)wkt" + value + "]" + extra + "]";
}

// Builds a grid model that gives a file and an interpolation method but no model name and no
// file_format, which makes it the anonymous case. The file name goes between the quotes unchanged,
// so backslashes and ".." reach the reader exactly as a test wrote them.
std::string gtx_model(const std::string& file, const std::string& extra = "")
{
    return R"wkt(PARAM_MT["gtx",PARAMETER["geoid_model_file",")wkt" + file +
           R"wkt("],PARAMETER["interpolation_method","bilinear"])wkt" + extra + "]";
}

// Each test starts from empty model folders, so files are only found where a
// test puts them.
class WktReaderVertical : public ::testing::Test {
protected:
    // Clears the directories and resets the settings first, so nothing set earlier survives, then
    // points key 1 at this test's own folder. Location and directory share that key and together
    // give "<temp folder>/geoid/", the place where a bare file name from the WKT is looked up.
    void SetUp() override
    {
        settings::set_directories({});
        settings::reset();
        settings::set_locations({{1, folder_.str() + "/"}});
        settings::set_directories({{1, "geoid/"}});
    }
    // The settings, the geoid factory and the loader registry are reached through free functions,
    // not through the fixture, so their state would outlive a test. Resetting and releasing them
    // here keeps folders and cached objects from reaching the next one.
    void TearDown() override
    {
        settings::set_directories({});
        settings::reset();
        geoid_factory::release();
        loader_registry::release();
    }

    // A manager holding WGS 84 (datum 0), read from a document.
    static void read_into(coordinate_manager& m, const std::string& document)
    {
        // The reader is local, so its message never mixes with that of the reader under test. A
        // failed ASSERT leaves only this helper: the test is marked as failed but goes on with
        // whatever the manager holds.
        wkt_reader reader;
        ASSERT_TRUE(reader.create_survey_crs(wkt_object(document), m, false)) << reader.message();
    }

    // gtest builds a new fixture object for each test, so each has its own folder. As a member it
    // exists before SetUp asks for its path and lasts until after TearDown.
    zav_test::TempFolder folder_;
};

TEST_F(WktReaderVertical, VertCsKeepsNamesUnitAndAuthoritiesButNotTheType)
{
    wkt_reader reader;
    vertical_datum datum;
    // The text carries two AUTHORITY nodes at different depths. The one inside VERT_DATUM (5103)
    // must end up as the datum authority and the outer one (6360) as the authority of the whole
    // system; swapping them would fail the checks below.
    ASSERT_TRUE(reader.read_vertical_crs(
        node_of(R"wkt(VERT_CS["NAVD88 height (ftUS)",VERT_DATUM["North American Vertical Datum 1988",2005,)wkt"
                R"wkt(AUTHORITY["EPSG","5103"]],UNIT["foot",0.3048],AXIS["Up",UP],AUTHORITY["EPSG","6360"]])wkt"),
        datum));
    EXPECT_EQ(datum.name(), "NAVD88 height (ftUS)");
    EXPECT_EQ(datum.datum_name(), "North American Vertical Datum 1988");
    EXPECT_EQ(datum.datum_authority_name(), "EPSG");
    EXPECT_EQ(datum.datum_authority_code(), 5103);
    EXPECT_EQ(datum.get_authority().name(), "EPSG");
    EXPECT_EQ(datum.get_authority().code(), 6360);
    EXPECT_NEAR(datum.unit().factor(), 0.3048, 1e-12);
    EXPECT_TRUE(reader.message().empty());
}

TEST_F(WktReaderVertical, VertCsRefusals)
{
    // Messages are compared as whole strings, so the trailing space that some of them have is part
    // of the expectation.
    const struct {
        std::string text;
        std::string message;
    } rows[] = {
        {R"wkt(VERT_DATUM["MSL",2005])wkt", "Not of type vertical_cs"},
        {"VERT_CS[]", "Not enough parameters in vertical_cs parameter list. "},
        {R"wkt(VERT_CS["h",VERT_DATUM[]])wkt", "Not enough parameters in vertical datum parameter list. "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // A new reader for each row, so a message left by one refusal cannot satisfy or spoil the
        // next.
        wkt_reader reader;
        vertical_datum datum;
        EXPECT_FALSE(reader.read_vertical_crs(node_of(row.text), datum));
        EXPECT_EQ(reader.message(), row.message);
    }
}

TEST_F(WktReaderVertical, CompoundVertCsGivesTheMainDatumAVerticalDatum)
{
    coordinate_manager m;
    read_into(m, R"wkt(COMPD_CS["WGS 84 + MSL",)wkt" + kWgs84 +
                     R"wkt(,VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],UNIT["foot",0.3048]]])wkt");
    // The lookup goes by the name of the horizontal datum, not by that of the compound system or
    // of the VERT_CS. The ASSERT has to come before the pointer is used.
    vertical_datum* v = m.vertical_datum("WGS 84");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "MSL height");
    EXPECT_NEAR(v->unit().factor(), 0.3048, 1e-12);
}

TEST_F(WktReaderVertical, HorizontalSystemOfAVerticalTransformation)
{
    // One TRANSFORM read against a manager in a given state. Rows that fail expect no model at
    // all, which is why their index is -1.
    struct row {
        const char* what;
        std::string setup;  // a document read first, or empty
        std::string transform;
        bool ok;
        int datum_index;    // of the model added; -1 when none
        std::string message;
    };
    // No such file is put into the model folder. Reading a TRANSFORM only records the model, so
    // the rows that succeed do so without the grid.
    const std::string model = gtx_model("g.gtx");
    // A GEOGCS without children is only a reference and must match a datum already held, so "wgs
    // 84" finds index 0 while ED50 is refused. One with children can be added to an empty manager.
    // With a single VERT_CS and no horizontal system, datum 0 is taken. When the manager already
    // has a projection, the PROJCS row still expects index 0, although the PROJCS wraps ED50,
    // which the setup also defines.
    const row rows[] = {
        {"a GEOGCS named by a datum the manager holds (case ignored)", "[" + kWgs84 + "]",
         R"wkt(TRANSFORM["t",GEOGCS["wgs 84"],)wkt" + model + "," + kMslVertCs + "]", true, 0, ""},
        {"a GEOGCS with children the manager lacks is added", "",
         R"wkt(TRANSFORM["t",)wkt" + kWgs84 + "," + model + "," + kMslVertCs + "]", true, 0, ""},
        {"an unknown GEOGCS without children", "[" + kWgs84 + "]",
         R"wkt(TRANSFORM["t",GEOGCS["ED50"],)wkt" + model + "," + kMslVertCs + "]", false, -1,
         "Vertical transformation referred to a non-existent horizontal CRS. "},
        {"one VERT_CS and a datum 0", "[" + kWgs84 + "]", R"wkt(TRANSFORM["t",)wkt" + model + "," + kMslVertCs + "]",
         true, 0, ""},
        {"two VERT_CS and no horizontal system", "[" + kWgs84 + "]",
         R"wkt(TRANSFORM["t",)wkt" + model + "," + kMslVertCs + "," + kMslVertCs + "]", false, -1,
         "No geographic CRS found - Vertical to vertical transformations are not currently supported. "},
        {"a PROJCS when the manager already projects", "[" + kUtm + R"wkt(,GEOGCS["ED50",DATUM["European_1950",)wkt"
                                                             R"wkt(SPHEROID["International 1924",6378388,297]]]])wkt",
         R"wkt(TRANSFORM["t",PROJCS["other",GEOGCS["ED50"]],)wkt" + model + "," + kMslVertCs + "]", true, 0, ""},
        {"a PROJCS read when the manager has no projection", "",
         R"wkt(TRANSFORM["t",)wkt" + kUtm + "," + model + "," + kMslVertCs + "]", true, 0, ""},
        {"not a TRANSFORM", "", kMslVertCs, false, -1, "Vertical transformation not of type transform. "},
        {"no children", "", R"wkt(TRANSFORM["t"])wkt", false, -1, "No elements in vertical transformation. "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        // An empty setup leaves the manager without any datum, so the TRANSFORM itself has to
        // supply the horizontal system.
        if (!r.setup.empty())
            read_into(m, r.setup);
        wkt_reader reader;
        vertical_datum datum;
        EXPECT_EQ(reader.read_vertical_transformation(node_of(r.transform), datum, m), r.ok) << reader.message();
        EXPECT_EQ(reader.message(), r.message);
        // A refusal must leave the vertical datum without models, not with one that has no
        // horizontal system to belong to.
        if (r.datum_index < 0) {
            EXPECT_TRUE(datum.models().empty());
            continue;
        }
        ASSERT_EQ(datum.models().size(), 1u);
        EXPECT_EQ(datum.models()[0]->datum_index(), r.datum_index);
        // The name as the TRANSFORM spells it; the manager finds it ignoring case.
        EXPECT_EQ(m.find_datum_index(datum.models()[0]->datum_name()), 0);
        // For the rows that start from an empty manager this shows that the system in the
        // TRANSFORM was really added, as the first datum.
        EXPECT_EQ(m.find_datum_index("WGS 84"), 0);
        EXPECT_EQ(datum.name(), "MSL height");
    }
}

TEST_F(WktReaderVertical, ModelsOfAVerticalTransformation)
{
    // The offsets list covers fixed offsets alone, while the models count takes in geoid models
    // too. Both are also checked for rows that fail, since models added before the failure stay.
    struct row {
        const char* what;
        std::string children;
        bool ok;
        std::vector<double> offsets;  // metres, kind-2 models in order
        std::size_t models;
        std::string message;
    };
    // Offsets are stored in metres: 1.25 with a unit of 0.3048 gives 0.381. A CONCAT_MT is worked
    // through in order and stops at the first failure: with offset 1, a refused file name and
    // offset 3, the first is kept and the third is not reached, leaving one model. The same geoid
    // model given twice likewise keeps the first and fails on the second.
    const row rows[] = {
        {"Fixed_Height_Offset in feet", R"wkt(PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",1.25],)wkt"
                                        R"wkt(UNIT["foot",0.3048]])wkt",
         true, {0.381}, 1, ""},
        {"an offset of exactly 0 adds nothing and succeeds", offset_model("0"), true, {}, 0, ""},
        {"an offset model without vertical_offset", R"wkt(PARAM_MT["Vertical_Offset",PARAMETER["x",1]])wkt", false,
         {}, 0, "Vertical model could not be added. "},
        {"the same geoid model twice",
         "CONCAT_MT[" + gtx_model("g.gtx") + "," + gtx_model("g.gtx") + "]", false, {}, 1,
         "Vertical model could not be added. "},
        {"two offsets in a CONCAT_MT", "CONCAT_MT[" + offset_model("1") + "," + offset_model("2.5") + "]", true,
         {1.0, 2.5}, 2, ""},
        {"an empty CONCAT_MT", "CONCAT_MT[]", false, {}, 0,
         "No models in concat_mt list of vertical transformation. "},
        {"a failing second model keeps the first",
         "CONCAT_MT[" + offset_model("1") + "," + gtx_model("../g.gtx") + "," + offset_model("3") + "]", false, {1.0},
         1, "Geoid model file name not accepted: '../g.gtx'. "},
        {"a model that is no PARAM_MT", R"wkt(CONCAT_MT[PARAMETER["vertical_offset",1]])wkt", false, {}, 0,
         "Vertical model not of type param_mt."},
        {"a model without name", "CONCAT_MT[PARAM_MT[]]", false, {}, 0,
         "Vertical model does not have enough parameters."},
        {"a geoid and an offset", "CONCAT_MT[" + gtx_model("g.gtx") + "," + offset_model("-0.5") + "]", true, {-0.5},
         2, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        // The TRANSFORM below names WGS 84 without children, so the manager must already hold that
        // datum for the reference to resolve.
        read_into(m, "[" + kWgs84 + "]");
        wkt_reader reader;
        vertical_datum datum;
        const std::string text = R"wkt(TRANSFORM["WGS 84 to MSL",GEOGCS["WGS 84"],)wkt" + r.children + "," + kMslVertCs +
                                 R"wkt(,AUTHORITY["EPSG","10084"]])wkt";
        EXPECT_EQ(reader.read_vertical_transformation(node_of(text), datum, m), r.ok);
        EXPECT_EQ(reader.message(), r.message);
        ASSERT_EQ(datum.models().size(), r.models);
        // Used only for its length: each fixed offset model adds a placeholder 0, and the real
        // values are compared in the loop further down.
        std::vector<double> offsets;
        for (const auto& model : datum.models())
            if (model->model_kind() == vertical_model::kFixedOffset)
                offsets.push_back(0);
        ASSERT_EQ(offsets.size(), r.offsets.size());
        // The index of fixed_offset counts fixed offsets, not all models. In the row with a geoid
        // followed by an offset there are two models, yet index 0 must give -0.5.
        for (std::size_t i = 0; i < r.offsets.size(); ++i)
            EXPECT_NEAR(datum.fixed_offset(static_cast<int>(i)), r.offsets[i], 1e-12);
        // The name and authority of the TRANSFORM are expected only after a full success; nothing
        // is demanded of them when a model was refused.
        if (r.ok) {
            EXPECT_EQ(datum.transformation_reference().name(), "WGS 84 to MSL");
            EXPECT_EQ(datum.transformation_reference().get_authority().code(), 10084);
        }
    }
}

TEST_F(WktReaderVertical, AccuracyAndAuthorityGoToTheAddedModel)
{
    coordinate_manager m;
    read_into(m, "[" + kWgs84 + "]");
    wkt_reader reader;
    vertical_datum datum;
    // Calls the model reader directly, so the test supplies the datum name and index that the
    // TRANSFORM reader would otherwise have worked out. The accuracy parameter and the AUTHORITY
    // sit inside the PARAM_MT and so describe this one model.
    ASSERT_TRUE(reader.read_vertical_model(
        node_of(offset_model("2", R"wkt(,PARAMETER["transformation_accuracy",0.05],AUTHORITY["EPSG","9616"])wkt")),
        "WGS 84", 0, datum, m));
    ASSERT_EQ(datum.models().size(), 1u);
    EXPECT_NEAR(datum.models()[0]->accuracy(), 0.05, 1e-12);
    EXPECT_EQ(datum.models()[0]->get_authority().code(), 9616);

    // The model reader itself refuses an offset model without its value
    // silently; the TRANSFORM reader above it explains.
    EXPECT_FALSE(reader.read_vertical_model(node_of(R"wkt(PARAM_MT["Fixed_Height_Offset",PARAMETER["x",1]])wkt"),
                                            "WGS 84", 0, datum, m));
    EXPECT_TRUE(reader.message().empty());
    // The refused model must leave the one added earlier alone, so the count stays at 1.
    EXPECT_EQ(datum.models().size(), 1u);
}

TEST_F(WktReaderVertical, GeoidModelKindsNamesAndUnits)
{
    // Expected results of reading one PARAM_MT on its own. The kind and model_name are separate
    // outputs of the reader; the other values are asked of the geoid object.
    struct row {
        const char* what;
        std::string text;
        int kind;
        std::string name;
        // Taken from zav_id when that is given (96 for the EGM96 row). The anonymous pro and tin
        // rows expect 900 and the remaining ones 0.
        int model_id;
        std::string grid_units;
        // The datum the model refers to, which can come from model_datum_name ("WGS 84") or from
        // ellipsoid ("ED50"). It stays empty when the text has neither.
        std::string model_name;
    };
    // An anonymous gtx model takes its name from the file, subfolder included, and has a grid in
    // degrees. The extension alone does not bring degrees: c.gtx in the height correction row,
    // without a file_format, expects metres. In the last row shift_model_name ends the anonymous
    // treatment, so both the name and the grid unit differ from the first row although the
    // PARAM_MT is still called "gtx".
    const row rows[] = {
        {"an anonymous gtx model", gtx_model("sub/egm.gtx"), 11, "sub/egm.gtx", 0, "degrees", ""},
        {"an anonymous model of a pro interpolation",
         R"wkt(PARAM_MT["pro",PARAMETER["geoid_model_file","local.pro"],PARAMETER["interpolation_method","pro"]])wkt",
         11, "Local Geoid Height Model", 900, "metres", ""},
        {"an anonymous model of a tin interpolation",
         R"wkt(PARAM_MT["vkd",PARAMETER["geoid_model_file","n.vkdvom"],PARAMETER["interpolation_method","tin"]])wkt",
         11, "Local Geoid Height Model", 900, "metres", ""},
        {"a named geoid height model",
         R"wkt(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96"],)wkt"
         R"wkt(PARAMETER["geoid_model_file","egm.gtx"],PARAMETER["model_datum_name","WGS 84"],)wkt"
         R"wkt(PARAMETER["file_format","gtx"],PARAMETER["interpolation_method","bilinear"],PARAMETER["zav_id","96"]])wkt",
         11, "EGM96", 96, "degrees", "WGS 84"},
        {"a height correction model",
         R"wkt(PARAM_MT["Height_Correction_Model",PARAMETER["shift_model_file","c.gtx"],)wkt"
         R"wkt(PARAMETER["interpolation_method","spline"],PARAMETER["ellipsoid","ED50"]])wkt",
         12, "Height_Correction_Model", 0, "metres", "ED50"},
        {"a model name clears the anonymous mark",
         R"wkt(PARAM_MT["gtx",PARAMETER["shift_model_name","Mine"],PARAMETER["geoid_model_file","g.gtx"],)wkt"
         R"wkt(PARAMETER["interpolation_method","bilinear"]])wkt",
         11, "Mine", 0, "metres", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        wkt_reader reader;
        std::unique_ptr<geoid> model;
        // Starts at 0, which no row expects, so a reader that forgot to set the kind would be
        // noticed.
        int kind = 0;
        std::string model_name;
        ASSERT_TRUE(reader.read_geoid_model(node_of(r.text), model, kind, model_name)) << reader.message();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(kind, r.kind);
        EXPECT_EQ(model->name(), r.name);
        EXPECT_EQ(model->model_id(), r.model_id);
        EXPECT_EQ(model->grid_units_name(), r.grid_units);
        EXPECT_EQ(model_name, r.model_name);
        EXPECT_TRUE(reader.message().empty());
    }
}

TEST_F(WktReaderVertical, GeoidModelRefusals)
{
    const std::string construct =
        "Could not construct geoid object - file type or interpolation method not supported. ";
    // File names that are absolute, start with a drive or contain ".." are refused with either
    // kind of slash, and the message repeats the name as written. The rule looks at the ".."
    // itself, not at where the path ends: a\..\g.gtx would lead back to g.gtx in the same folder
    // and is still refused. A plain subfolder such as sub/egm.gtx is accepted in the test above.
    const struct {
        std::string text;
        std::string message;
    } rows[] = {
        {R"wkt(PARAM_MT["xyz",PARAMETER["geoid_model_file","g.xyz"]])wkt", construct},
        {R"wkt(PARAMETER["geoid_model_file","g.gtx"])wkt", "Geoid not of PARAM_MT type. "},
        {"PARAM_MT[]", "Geoid not of PARAM_MT type. "},
        {gtx_model("../g.gtx"), "Geoid model file name not accepted: '../g.gtx'. "},
        {gtx_model("/g.gtx"), "Geoid model file name not accepted: '/g.gtx'. "},
        {gtx_model(R"(C:\g.gtx)"), R"(Geoid model file name not accepted: 'C:\g.gtx'. )"},
        {gtx_model(R"(a\..\g.gtx)"), R"(Geoid model file name not accepted: 'a\..\g.gtx'. )"},
        {R"wkt(PARAM_MT["Geoid_Height_Model",PARAMETER["shift_model_file","x/../../g.gtx"],)wkt"
         R"wkt(PARAMETER["interpolation_method","bilinear"]])wkt",
         "Geoid model file name not accepted: 'x/../../g.gtx'. "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        wkt_reader reader;
        std::unique_ptr<geoid> model;
        int kind = 0;
        std::string model_name;
        EXPECT_FALSE(reader.read_geoid_model(node_of(row.text), model, kind, model_name));
        EXPECT_EQ(reader.message(), row.message);
        // A refusal must not hand out a half-built model, so the caller's pointer is still null.
        EXPECT_EQ(model, nullptr);
    }
}

TEST_F(WktReaderVertical, FileUnitIsTheGridUnitAndUnitTheValueUnit)
{
    wkt_reader reader;
    std::unique_ptr<geoid> model;
    int kind = 0;
    std::string model_name;
    // Two UNIT nodes at different depths: the one wrapped in the file_unit PARAMETER measures the
    // spacing of the grid, and the direct child of the PARAM_MT measures the heights stored in it.
    // Degrees and feet are far apart, so a mix-up shows in both checks below.
    ASSERT_TRUE(reader.read_geoid_model(
        node_of(R"wkt(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","g.gtx"],PARAMETER["file_format","gtx"],)wkt"
                R"wkt(PARAMETER["file_unit",UNIT["degree",0.0174532925199433]],)wkt"
                R"wkt(PARAMETER["interpolation_method","bilinear"],UNIT["foot",0.3048]])wkt"),
        model, kind, model_name));
    EXPECT_NEAR(model->grid_unit().factor(), 0.0174532925199433, 1e-15);
    EXPECT_NEAR(model->value_unit().factor(), 0.3048, 1e-12);
}

TEST_F(WktReaderVertical, ModelFileFoundInTheModelFolderOrReportedMissing)
{
    // Forty bytes are the length of a gtx header with no nodes after it. That is enough here,
    // because the test only asks whether the file is found and never converts a height.
    folder_.Write("geoid/here.gtx", std::string(40, '\0'));
    const struct {
        const char* file;
        bool missing;
    } rows[] = {{"here.gtx", false}, {"absent.gtx", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        wkt_reader reader;
        std::unique_ptr<geoid> model;
        int kind = 0;
        std::string model_name;
        // Reading succeeds for the absent file too. The sign that it was not found is the empty
        // file_folder, not a failed read.
        ASSERT_TRUE(reader.read_geoid_model(node_of(gtx_model(row.file)), model, kind, model_name));
        EXPECT_EQ(model->file_folder().empty(), row.missing);

        // Kept by the manager, which reports the file it cannot find.
        coordinate_manager m;
        read_into(m, "[" + kWgs84 + R"wkt(,TRANSFORM["t",GEOGCS["WGS 84"],)wkt" + gtx_model(row.file) + "," + kMslVertCs +
                         "]]");
        ASSERT_NE(m.vertical_models("WGS 84"), nullptr);
        // The model is kept even when its file is missing, so the manager can still name what it
        // needs; only the missing flag differs between the two rows.
        EXPECT_EQ(m.vertical_models("WGS 84")->size(), 1u);
        EXPECT_EQ(m.used_files().height_file_missing(), row.missing);
    }
}

TEST_F(WktReaderVertical, ReadOnlyWrappersTakeTheFirstChildOfABareContainer)
{
    coordinate_manager m;
    read_into(m, "[" + kWgs84 + "]");
    wkt_reader reader;
    std::string name = "WGS 84";
    // The text is a bracket with no keyword, so the reader has to step into its first child to
    // reach the VERT_CS. The name selects which datum of the manager receives it.
    ASSERT_TRUE(reader.create_vertical_crs(const_wkt_object("[" + kMslVertCs + "]"), name, m));
    ASSERT_NE(m.vertical_datum("WGS 84"), nullptr);
    EXPECT_EQ(m.vertical_datum("WGS 84")->name(), "MSL height");

    vertical_datum datum;
    // The TRANSFORM has no GEOGCS and a single VERT_CS, so it relies on the manager's datum 0. The
    // result goes into the datum passed in, where the offset is read back.
    ASSERT_TRUE(reader.create_vertical_transformation(
        const_wkt_object("[TRANSFORM[\"t\"," + offset_model("4") + "," + kMslVertCs + "]]"), datum, m))
        << reader.message();
    EXPECT_NEAR(datum.fixed_offset(0), 4.0, 1e-12);
}

// EGM96 (15' grid, downsampled) read in place: a set of WGS 84 and mean sea
// level heights through the geoid turns h at a grid node into h - N.
TEST_F(WktReaderVertical, Egm96ThroughWktOnTheSharedGrid)
{
    // The grid lies outside the test's own folder and may be absent, in which case the test is
    // skipped and not failed.
    const auto grid_file = test::shared_data_path("grids/egm96_15_downsampled.gtx");
    if (!grid_file)
        GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
    // Replaces the folders chosen in SetUp, so that the bare file name in the WKT resolves to the
    // shared grid. This must happen before the document is read, because the file is looked up
    // then.
    settings::set_locations({{1, boost::filesystem::path(test::shared_data_dir()->string()).generic_string() + "/"}});
    settings::set_directories({{1, "grids/"}});

    // The file's header (big-endian lat0, lon0, dlat, dlon, rows, columns)
    // and nodes, read here apart from the library.
    std::ifstream in(grid_file->string(), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Header offsets run up to byte 39 and the nodes start at 40, so a file of 40 bytes or fewer
    // has no node to compare with.
    ASSERT_GT(bytes.size(), 40u);
    // Shifting the bytes in one by one, most significant first, gives the right value whatever the
    // byte order of the machine. The memcpy then reinterprets the bits without breaking aliasing
    // rules.
    const auto be_double = [&](std::size_t at) {
        std::uint64_t raw = 0;
        for (int i = 0; i < 8; ++i)
            raw = (raw << 8) | bytes[at + i];
        double v;
        std::memcpy(&v, &raw, 8);
        return v;
    };
    // Each byte is widened to an unsigned 32-bit value before the shift; as a plain int, a byte of
    // 0x80 or more shifted by 24 would run into the sign bit.
    const auto be_u32 = [&](std::size_t at) {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
               (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
    };
    const double lat0 = be_double(0), lon0 = be_double(8), dlat = be_double(16), dlon = be_double(24);
    // The row count at byte 32 is passed over, since finding a node needs only the length of a
    // row.
    const std::uint32_t columns = be_u32(36);
    // Nodes are 4-byte floats stored row by row, starting with the row at lat0. With 1000 columns,
    // row 2 and column 5 would be node 2005, at byte 40 + 4 * 2005 = 8060. The row and column must
    // lie inside the grid, as only the vector's size limits them.
    const auto node = [&](int row, int column) {
        const std::uint32_t raw = be_u32(40 + 4 * (std::size_t(row) * columns + column));
        float v;
        std::memcpy(&v, &raw, 4);
        return double(v);
    };

    // The VERT_CS appears twice with the same name, once in the compound system and once as the
    // target of the TRANSFORM. The geoid model gives its grid unit but no value unit, and the
    // check at the end compares its heights as metres.
    const std::string document =
        R"wkt([COMPD_CS["WGS 84 + EGM96 height",)wkt" + kWgs84 +
        R"wkt(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005]]],TRANSFORM["WGS 84 to EGM96 height",GEOGCS["WGS 84"],)wkt"
        R"wkt(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","egm96_15_downsampled.gtx"],)wkt"
        R"wkt(PARAMETER["file_format","gtx"],PARAMETER["file_unit",UNIT["degree",0.0174532925199433]],)wkt"
        R"wkt(PARAMETER["interpolation_method","bilinear"]],VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005]]]])wkt";
    coordinate_manager m;
    wkt_reader reader;
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(document), m, true)) << reader.message();
    // A missing grid would not make the read fail, so it is ruled out here before any height is
    // compared.
    EXPECT_FALSE(m.used_files().height_file_missing());
    // The same set written in set form and read again.
    wkt_writer writer(0);
    const std::string written = writer.survey_crs_to_string(m, false);
    coordinate_manager again;
    // The writer's text is put in brackets to form a bare container again. On failure the text
    // itself is printed, since the fault may lie in the writing or in the reading.
    ASSERT_TRUE(reader.create_survey_crs(wkt_object("[" + written + "]"), again, true))
        << reader.message() << "\n" << written;

    // Whole row and column numbers, so each point falls on a node. Bilinear interpolation then
    // returns the stored value itself, and the test needs no interpolation of its own.
    const struct {
        int row, column;
    } nodes[] = {{90, 180}, {130, 100}, {20, 300}};
    for (coordinate_manager* manager : {&m, &again}) {
        SCOPED_TRACE(manager == &m ? "as read" : "after write and read");
        conversion_request request;
        // Both sides name the same horizontal datum and differ only in the type code, so the
        // height is what the conversion has to change.
        ASSERT_TRUE(manager->make_request_by_names(request, "WGS 84", 0x0212, "WGS 84", 0x0232));
        for (const auto& n : nodes) {
            const double lon = lon0 + n.column * dlon;
            const double lat = lat0 + n.row * dlat;
            const double N = node(n.row, n.column);
            SCOPED_TRACE(testing::Message() << lon << ", " << lat << ": N " << N);
            vertex out;
            // A grid whose longitudes run past 180 is brought back into the usual range, so 200
            // becomes -160. The height follows h - N: with N = -30, an ellipsoidal height of 250
            // gives 280.
            manager->convert(out, vertex{lon > 180 ? lon - 360 : lon, lat, 250.0}, request);
            EXPECT_NEAR(out.z, 250.0 - N, 1e-6);
        }
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
