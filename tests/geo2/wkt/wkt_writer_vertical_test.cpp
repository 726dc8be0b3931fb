// Vertical models written as WKT: the geoid PARAM_MT by kind and with its
// optional parameters, the fixed offset with its EPSG method, the vertical
// TRANSFORM with one or several models and the horizontal CRS its models
// refer to, and the units of a geoid model kept across read → write → read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/models/fixed_vertical_offset.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kWgs84;
using test::kUtm;

// Compares what wkt_writer produces for vertical models with expected text, or with the keywords
// and positions of the node tree's children. The geoid cases start from gtx_parameters, which sets
// just a name, a file name, the gtx format and bilinear interpolation, so whatever else shows up
// in the text comes from defaults. Tests that need a horizontal CRS first fill a
// coordinate_manager through wkt_reader and then pass it to the writer beside a vertical_datum.
// The writer reports a model it can't express by returning false or an empty string, and the tests
// check those results as well as the good ones.
grid_model_parameters gtx_parameters(const std::string& name, const std::string& file)
{
    grid_model_parameters p;
    p.set_name(name);
    p.set_file_format("gtx", false);
    p.set_interpolation("bilinear", false);
    p.set_file_name(file, false);
    return p;
}

// Settings, geoid_factory and loader_registry are reached through static calls, so their state
// outlives a single test. The fixture resets it on both sides of each test to keep the tests
// independent of their order.
class WktWriterVerticalModels : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::set_directories({});
        settings::reset();
    }
    // GoogleTest runs this even when the test body stopped at a failed ASSERT, so the release and
    // the reset still happen before the next test.
    void TearDown() override
    {
        geoid_factory::release();
        loader_registry::release();
        settings::reset();
    }

    // ASSERT_TRUE needs a void function and returns from this helper alone: after a failed read
    // the calling test goes on with the manager as the reader left it. Callers wrap the CRS text
    // in square brackets before passing it.
    static void read_into(coordinate_manager& m, const std::string& document)
    {
        wkt_reader reader;
        ASSERT_TRUE(reader.create_survey_crs(wkt_object(document), m, false)) << reader.message();
    }
};

// Two of the three kinds share one method name, so the method text alone can't tell kGeoidModel
// from kGeoidHeightModel.
TEST_F(WktWriterVerticalModels, GeoidModelMethodByKind)
{
    const struct {
        int kind;
        const char* method;
    } rows[] = {{vertical_model::kGeoidModel, "Geoid_Height_Model"},
                {vertical_model::kGeoidHeightModel, "Geoid_Height_Model"},
                {vertical_model::kHeightCorrectionModel, "Height_Correction_Model"}};
    const wkt_writer writer(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // Everything but the kind is the same in each row, so a different method name can come
        // from nothing else.
        const geoid_model model(gtx_parameters("EGM", "egm.gtx"), "WGS 84", 0, row.kind);
        wkt_object node;
        ASSERT_TRUE(writer.write_geoid_model(model, node));
        EXPECT_EQ(node.keyword(), "PARAM_MT");
        EXPECT_EQ(node.name(), row.method);
    }
}

// The plain model pins the whole text, and with it the absence of the optional parameters. The
// full model is checked just for the presence and the relative order of the parts that were added.
TEST_F(WktWriterVerticalModels, GeoidModelParametersInOrder)
{
    const wkt_writer writer(0);
    const geoid_model plain(gtx_parameters("EGM96", "egm.gtx"), "WGS 84", 0, vertical_model::kGeoidHeightModel);
    // The format is set as "gtx" and written as "GTX". The binary file type, the degree file unit,
    // the id 0 and the closing metre unit were not set by the test, so this string also fixes
    // their defaults.
    EXPECT_EQ(writer.geoid_model_to_string(plain),
              R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96"],)"
              R"(PARAMETER["geoid_model_file","egm.gtx"],PARAMETER["model_datum_name","WGS 84"],)"
              R"(PARAMETER["file_format","GTX"],PARAMETER["file_type","binary"],)"
              R"(PARAMETER["file_unit",UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]]],)"
              R"(PARAMETER["interpolation_method","bilinear"],PARAMETER["zav_id","0"],)"
              R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]]])");

    grid_model_parameters p = gtx_parameters("EGM96", "egm.gtx");
    // The model id is what comes out as zav_id, here "96" in place of the default "0".
    p.set_model_id(96, false);
    p.set_parameter_text(grid_model_parameter_id_t::mask_value, "1", false);
    geoid_model full(p, "WGS 84", 0, vertical_model::kGeoidHeightModel);
    // The mask goes in through the grid parameters before the model is built, the accuracy through
    // the model afterwards. Both routes must reach the writer.
    full.set_parameter_text(grid_model_parameter_id_t::accuracy, "0.25", false);
    const std::string text = writer.geoid_model_to_string(full);
    // Returns the offset of a part in the text. A missing part gives npos, the largest size_t,
    // which would pass as the right side of a less-than, so the two optional parts are asserted to
    // be present before any order is compared.
    const auto at = [&](const char* part) { return text.find(part); };
    ASSERT_NE(at(R"(PARAMETER["data_mask",)"), std::string::npos) << text;
    ASSERT_NE(at(R"(PARAMETER["transformation_accuracy",0.25,)"), std::string::npos) << text;
    EXPECT_LT(at(R"(PARAMETER["interpolation_method")"), at(R"(PARAMETER["data_mask")"));
    EXPECT_LT(at(R"(PARAMETER["data_mask")"), at(R"(PARAMETER["transformation_accuracy")"));
    EXPECT_LT(at(R"(PARAMETER["transformation_accuracy")"), at(R"(PARAMETER["zav_id","96"])"));

    // A model without geoid writes nothing.
    wkt_object none;
    EXPECT_FALSE(writer.write_geoid_model(geoid_model(), none));
    EXPECT_EQ(writer.geoid_model_to_string(geoid_model()), "");
}

// The offset value carries its own UNIT inside the PARAMETER, and a second UNIT follows for the
// whole PARAM_MT. With no method authority set, EPSG 9616 is written.
TEST_F(WktWriterVerticalModels, VerticalOffsetAndItsDefaultMethod)
{
    const wkt_writer writer(0);
    const fixed_vertical_offset offset(2.5, "WGS 84", 0);
    EXPECT_EQ(writer.vertical_offset_to_string(offset),
              R"(PARAM_MT["Vertical_Offset",PARAMETER["vertical_offset",2.5,UNIT["meter",1,AUTHORITY["EPSG","9001"]]],)"
              R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","9616"]])");

    fixed_vertical_offset own(1.0, "WGS 84", 0);
    // An authority set on the offset must take the place of the default at the end of the node,
    // hence the closing brackets in the searched text.
    own.set_method_authority(authority("ZAV", 12));
    EXPECT_NE(writer.vertical_offset_to_string(own).find(R"(AUTHORITY["ZAV","12"]])"), std::string::npos);
    EXPECT_EQ(writer.vertical_offset_to_string(fixed_vertical_offset()), "");
}

// Each row builds a fresh vertical_datum, adds a geoid, an offset, both or neither, and checks the
// children of the TRANSFORM by position: model, optional horizontal CRS, VERT_CS, AUTHORITY.
TEST_F(WktWriterVerticalModels, VerticalTransformationShapes)
{
    coordinate_manager geographic;
    read_into(geographic, "[" + kWgs84 + "]");
    coordinate_manager projected;
    read_into(projected, "[" + kUtm + "]");
    coordinate_manager empty;

    grid_model_parameters metres = gtx_parameters("Local", "local.gtx");
    // Metre grid units are what separates the two rows on the projected manager: with them the
    // horizontal child is the PROJCS, with a degree grid it is the GEOGCS.
    metres.set_grid_units("metres", false);

    struct row {
        const char* what;
        // Points at one of the three managers above, which outlive the table; the row doesn't own
        // it.
        coordinate_manager* manager;
        bool geoid;
        bool metre_grid;
        bool offset;
        std::string datum_name;
        bool ok;
        std::string models;      // the TRANSFORM's model child
        std::string horizontal;  // "" for none
    };
    const row rows[] = {
        {"a geoid and an offset", &geographic, true, false, true, "WGS 84", true, "CONCAT_MT", "GEOGCS"},
        {"an offset alone", &geographic, false, false, true, "WGS 84", true, "PARAM_MT", "GEOGCS"},
        {"a metre grid on a projected manager", &projected, true, true, false, "WGS 84", true, "PARAM_MT", "PROJCS"},
        {"a degree grid on a projected manager", &projected, true, false, false, "WGS 84", true, "PARAM_MT", "GEOGCS"},
        {"a datum the manager lacks gives its first datum", &geographic, true, false, false, "ED50", true, "PARAM_MT",
         "GEOGCS"},
        {"a manager without datums", &empty, false, false, true, "WGS 84", true, "PARAM_MT", ""},
        {"no models", &geographic, false, false, false, "WGS 84", false, "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        vertical_datum v("MSL height");
        v.set_datum_name("Mean Sea Level");
        v.transformation_reference().set_name("WGS 84 to MSL height");
        v.transformation_reference().set_authority(authority("EPSG", 10084));
        if (r.geoid) {
            ASSERT_NE(v.add_geoid_model(r.metre_grid ? metres : gtx_parameters("EGM", "egm.gtx"), r.datum_name, 0,
                                        vertical_model::kGeoidHeightModel),
                      nullptr);
        }
        if (r.offset) {
            ASSERT_NE(v.add_fixed_offset(-0.5, r.datum_name, 0), nullptr);
        }
        wkt_writer writer(0);
        wkt_object node;
        // The row without models must be refused. In that case there is no node worth looking at,
        // so the loop moves on.
        ASSERT_EQ(writer.write_vertical_transformation(v, *r.manager, node), r.ok);
        if (!r.ok)
            continue;
        EXPECT_EQ(node.keyword(), "TRANSFORM");
        EXPECT_EQ(node.name(), "WGS 84 to MSL height");
        ASSERT_GE(node.children().size(), 3u);
        EXPECT_EQ(node.children()[0].keyword(), r.models);
        // Two models are wrapped in a CONCAT_MT, geoid first and offset second, the order in which
        // they were added. A single model stands directly under the TRANSFORM as a PARAM_MT.
        if (r.models == "CONCAT_MT") {
            ASSERT_EQ(node.children()[0].children().size(), 2u);
            EXPECT_EQ(node.children()[0].children()[0].name(), "Geoid_Height_Model");
            EXPECT_EQ(node.children()[0].children()[1].name(), "Vertical_Offset");
        }
        // Index of the VERT_CS. With a horizontal CRS the children are model 0, CRS 1, VERT_CS 2
        // and AUTHORITY 3, so next is 2 and the size 4; for the manager without datums next stays
        // 1 and the size is 3.
        std::size_t next = 1;
        if (!r.horizontal.empty()) {
            EXPECT_EQ(node.children()[1].keyword(), r.horizontal);
            // The CRS has to be written with its contents, not as a bare keyword.
            EXPECT_GT(node.children()[1].children().size(), 0u);
            next = 2;
        }
        ASSERT_EQ(node.children().size(), next + 2);
        EXPECT_EQ(node.children()[next].keyword(), "VERT_CS");
        EXPECT_EQ(node.children()[next + 1].keyword(), "AUTHORITY");
    }
}

// The first offset alone could be written, as the offset-only row above shows. Adding a second
// model of kind 7 must empty the whole result instead of giving a transformation that silently
// lacks one step.
TEST_F(WktWriterVerticalModels, OtherModelKindsStopTheTransformation)
{
    coordinate_manager m;
    read_into(m, "[" + kWgs84 + "]");
    vertical_datum v("h");
    ASSERT_NE(v.add_fixed_offset(1.0, "WGS 84", 0), nullptr);
    fixed_vertical_offset odd(2.0, "WGS 84", 0);
    odd.set_model_kind(7, false);
    ASSERT_NE(v.add_model(odd), nullptr);
    wkt_writer writer(0);
    EXPECT_EQ(writer.vertical_transformation_to_string(v, m), "");
}

// The file unit is the grid unit and UNIT the value unit, in both
// directions: a second reading finds the units of the first.
TEST_F(WktWriterVerticalModels, GeoidUnitsSurviveReadWriteRead)
{
    const std::string text =
        R"wkt(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","g.gtx"],PARAMETER["file_format","gtx"],)wkt"
        R"wkt(PARAMETER["file_unit",UNIT["degree",0.0174532925199433]],PARAMETER["interpolation_method","bilinear"],)wkt"
        R"wkt(UNIT["metre",1]])wkt";
    wkt_reader reader;
    std::unique_ptr<geoid> first;
    int kind = 0;
    std::string datum_name;
    // The parsed text hangs below a root object, so the PARAM_MT itself is the first child. The
    // geoid, kind and datum name come back through the last three arguments.
    ASSERT_TRUE(reader.read_geoid_model(wkt_object(text).children().front(), first, kind, datum_name));
    const geoid_model model(first.get(), "WGS 84", 0, kind);
    const wkt_writer writer(0);
    const std::string written = writer.geoid_model_to_string(model);
    std::unique_ptr<geoid> second;
    // Reads the writer's own output into a second geoid; kind and datum_name are reused and may be
    // overwritten, as the model was already built from the first values.
    ASSERT_TRUE(reader.read_geoid_model(wkt_object(written).children().front(), second, kind, datum_name))
        << written;
    for (const geoid* g : {first.get(), second.get()}) {
        // The degree factor has passed through decimal text, so it gets a tiny tolerance, while
        // the metre factor 1 must come back exactly.
        EXPECT_NEAR(g->grid_unit().factor(), 0.0174532925199433, 1e-15);
        EXPECT_EQ(g->value_unit().factor(), 1.0);
    }
    EXPECT_EQ(second->grid_units(), first->grid_units());
    EXPECT_EQ(second->file_name(), "g.gtx");
}

}  // namespace
}  // namespace Zav::geo2::wkt
