// Transformation texts beyond the plain one, on the real dataset: the
// description of a transformation, height transformations (geoid models and
// fixed offsets), time-dependent Helmert transformations frozen at an epoch,
// and method templates.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "geo2/base/wkt/wkt_object.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// Compares the transformation texts the accessor writes with expected WKT. The CRS parts of the
// expected texts come from the same accessor, so the tests fix the structure around them and not
// the CRS texts themselves. Parameter values are checked literally or by parsing the text back
// into a tree. A negative code asks for the reverse of an operation, and an error message can come
// with a text that was written all the same.
std::string crs_text(epsg_dataset& dataset, std::int64_t code)
{
    std::string error;
    return dataset.crs_wkt(code, false, 0, error);
}

// The value of a PARAMETER of the first PARAM_MT or METHOD's parent.
double parsed_parameter_value(const std::string& text, const std::string& name)
{
    wkt::wkt_object tree(text);
    const wkt::wkt_object* parameter = tree.find_named("PARAMETER", name);
    // A fatal assertion can't be used in a function that returns a value, so a missing parameter
    // is recorded here and 0.0 is returned.
    EXPECT_NE(parameter, nullptr) << name << " in " << text;
    return parameter == nullptr ? 0.0 : parameter->value_as_double(1);
}

TEST(EpsgTransformationDescription, TitleAreaAccuracyMethodAndText)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The sign of the code does not reach the description: both calls give the title with 1311 and
    // the same accuracy, area and method. Only the WKT is compared with the text for the signed
    // code.
    for (const std::int64_t code : {1311, -1311}) {
        std::string description, accuracy, area, wkt, error;
        std::int64_t method = 0;
        ASSERT_TRUE(dataset->describe_transformation(code, description, accuracy, area, wkt, error, method)) << code;
        EXPECT_EQ(description, "EPSG Code 1311 : ED50 to WGS 84 (18) : UKOOA-CO") << code;
        EXPECT_EQ(accuracy, "1") << code;
        EXPECT_EQ(area, "Europe - common offshore") << code;
        EXPECT_EQ(method, 9606) << code;
        std::string expected_error;
        EXPECT_EQ(wkt, dataset->transformation_wkt(code, 0, expected_error, 0)) << code;
        EXPECT_FALSE(wkt.empty()) << code;
    }

    for (const std::int64_t code : {16031, 999999, 0}) {
        // Each output starts with a letter of its own, so the joined text darw shows that none of
        // the four was changed, emptied or swapped by the refused call.
        std::string description = "d", accuracy = "a", area = "r", wkt = "w", error;
        std::int64_t method = 7;
        EXPECT_FALSE(dataset->describe_transformation(code, description, accuracy, area, wkt, error, method)) << code;
        EXPECT_EQ(description + accuracy + area + wkt, "darw") << code;
        EXPECT_EQ(method, 7) << code;
    }
}

TEST(EpsgHeightTransformationWkt, GeoidModel)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The authority 9665 inside PARAM_MT is the method's; the transformation's own 7001 closes the
    // tail. The horizontal CRS goes between the two pieces, the only part that the flag changes:
    // 4258 with true, 4937 with false.
    const std::string model =
        R"(TRANSFORM["ETRS89_to_NAP_height_1",PARAM_MT["Geoid_Height_Model",)"
        R"(PARAMETER["geoid_model_file","naptrans2008.gtx"],PARAMETER["file_format","GTX"],)"
        R"(PARAMETER["interpolation_method","spline"],PARAMETER["transformation_accuracy",0.01],)"
        R"(AUTHORITY["EPSG","9665"]],)";
    const std::string tail = "," + crs_text(*dataset, 5709) + R"(,AUTHORITY["EPSG","7001"]])";

    std::string error;
    EXPECT_EQ(dataset->height_transformation_wkt(7001, 0, true, error), model + crs_text(*dataset, 4258) + tail);
    // A complete text and a message can come together, so a non-empty error does not mean failure;
    // an empty result does.
    EXPECT_EQ(error, "No parameters. ");

    error.clear();
    EXPECT_EQ(dataset->height_transformation_wkt(7001, 0, false, error), model + crs_text(*dataset, 4937) + tail);

    error.clear();
    EXPECT_EQ(dataset->height_transformation_wkt(-7001, 0, true, error), model + crs_text(*dataset, 4258) + tail)
        << "a geoid model is written forward";
    EXPECT_NE(error.find("Not Reversible. Original order used. "), std::string::npos);

    // Emptied so that a message left from the call before can't be taken for one of this call.
    error.clear();
    const std::string egm = dataset->height_transformation_wkt(10084, 0, true, error);
    // An unknown format only drops the file_format parameter; the file name is still written. For
    // 7001 the lower-case suffix gtx is recognised and gives GTX.
    EXPECT_NE(error.find("File format unknown. "), std::string::npos) << "the suffix is upper case";
    EXPECT_EQ(egm.find("file_format"), std::string::npos);
    EXPECT_NE(egm.find(R"(PARAMETER["geoid_model_file","WW15MGH.GRD"])"), std::string::npos);
    // The search begins with the brackets that close PARAM_MT, so it matches only the CRS written
    // directly after it, which is the source.
    EXPECT_NE(egm.find("]]," + crs_text(*dataset, 4326) + ","), std::string::npos) << "the 2D system of 4979";
}

TEST(EpsgHeightTransformationWkt, FixedOffsetBothWays)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string head = R"(TRANSFORM[")";
    // The offset is written in metres: the stored 15.55 feet times 0.3048 is 4.73964.
    const std::string offset =
        R"(PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",4.73964],)"
        R"(PARAMETER["transformation_accuracy",0.1],AUTHORITY["EPSG","9616"]],)";
    std::string error;
    const std::string forward = dataset->height_transformation_wkt(5453, 0, false, error);
    const std::size_t at = forward.find(offset);
    ASSERT_NE(at, std::string::npos) << forward;
    // Everything after the parameter block is compared to the end, which fixes source 5790 before
    // target 5614; the title in front of the block is left open.
    EXPECT_EQ(forward.substr(at + offset.size()),
              crs_text(*dataset, 5790) + "," + crs_text(*dataset, 5614) + R"(,AUTHORITY["EPSG","5453"]])");
    EXPECT_EQ(error.find("Not Reversible"), std::string::npos);

    error.clear();
    // Reversing negates the offset and swaps the CRSs, so 5790 to 5614 at 4.73964 becomes 5614 to
    // 5790 at -4.73964. The flag asks for a 2D system, which these vertical CRSs lack; that is
    // reported, but the text is still written.
    const std::string reverse = dataset->height_transformation_wkt(-5453, 0, true, error);
    EXPECT_NE(reverse.find(R"(PARAMETER["vertical_offset",-4.73964])"), std::string::npos) << reverse;
    EXPECT_NE(reverse.find("]]," + crs_text(*dataset, 5614) + "," + crs_text(*dataset, 5790) + ","),
              std::string::npos)
        << reverse;
    EXPECT_NE(error.find("No corresponding geographic 2d CRS was found. "), std::string::npos);
    EXPECT_EQ(error.find("Not Reversible"), std::string::npos);
}

TEST(EpsgHeightTransformationWkt, NotATransformation)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // An operation of another kind, an unknown code and 0 all give the same message, so a caller
    // can't tell them apart by it.
    for (const std::int64_t code : {16031, 999999, 0}) {
        std::string error;
        EXPECT_EQ(dataset->height_transformation_wkt(code, 0, false, error), "") << code;
        EXPECT_EQ(error, "No transform found. ") << code;
    }
}

TEST(EpsgTransformationAtEpoch, FrozenHelmertValues)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Each frozen value is the stored parameter plus its rate times the years from the reference
    // epoch to 2015. The last row expects the same dx as 5900, sign included, so the negative code
    // does not negate the value.
    const struct {
        std::int64_t code;
        const char* method;
        std::vector<std::pair<const char*, double>> values;
    } cases[] = {
        {6276,
         "Coordinate_Frame",
         {{"dx", -0.05486},
          {"dy", 0.00872},
          {"dz", 0.05091},
          {"ex", 0.0320427},
          {"ey", 0.0270798},
          {"ez", 0.0266586},
          {"ppm", 0.011999}}},
        {5900, "Position_Vector", {{"dx", 0.056}, {"ex", 0.001404}, {"ey", 0.013468}, {"ez", -0.020306}}},
        {-5900, "Position_Vector", {{"dx", 0.056}}},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string text = dataset->transformation_wkt_at_epoch(c.code, 0, 2015.0, error);
        ASSERT_FALSE(text.empty()) << c.code << ": " << error;
        EXPECT_NE(text.find(std::string("PARAM_MT[\"") + c.method + "\""), std::string::npos) << text;
        for (const auto& [name, value] : c.values)
            EXPECT_NEAR(parsed_parameter_value(text, name), value, 1e-9) << c.code << " " << name;
        wkt::wkt_object tree(text);
        EXPECT_EQ(tree.find_named("PARAMETER", "rate_dx"), nullptr) << "rates are not written";
    }

    // An epoch as early as 1979.9 is refused silently: the result is empty and the error text
    // stays as it was. Callers have to test the result, since only the unknown operation below
    // leaves a message.
    std::string error = "kept";
    EXPECT_EQ(dataset->transformation_wkt_at_epoch(6276, 0, 1979.9, error), "");
    EXPECT_EQ(error, "kept");
    error.clear();
    EXPECT_EQ(dataset->transformation_wkt_at_epoch(16031, 0, 2015.0, error), "");
    EXPECT_EQ(error, "No transform found. ");
}

TEST(EpsgTransformationAtEpoch, ParametersBeforeTheirRates)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // A copy of what 6276 needs, its parameter rows in a table without a key
    // so they come back as inserted: every parameter ahead of its rate and
    // of the reference epoch.
    test::scratch_folder folder;
    // This gives the real schema with one area row; the rows that 6276 needs are copied in below.
    const std::string file = test::small_database(
        folder, "INSERT INTO epsg_area VALUES (1, 'A', '', 0, 1, 0, 1, '', '', '', NULL, '', '', '', "
                "'2000-01-01', '', 0);\n");
    ASSERT_FALSE(file.empty());
    {
        // This connection is closed at the end of the block, before the accessor opens the same
        // file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string real = dataset->path();
        sqlite3_stmt* attach = nullptr;
        // Attaching the real dataset lets one connection copy rows between the two files. The path
        // is bound as a value, so quotes in it need no escaping.
        ASSERT_EQ(sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS real;", -1, &attach, nullptr), SQLITE_OK);
        sqlite3_bind_text(attach, 1, real.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(attach), SQLITE_DONE);
        sqlite3_finalize(attach);
        // CREATE TABLE AS with WHERE 0 takes over the columns but no rows and no key. A plain scan
        // then returns rows in the order of insertion, here by descending parameter code.
        const char* copy =
            "INSERT INTO main.epsg_unitofmeasure SELECT * FROM real.epsg_unitofmeasure;"
            "INSERT INTO main.epsg_coordoperationparam SELECT * FROM real.epsg_coordoperationparam;"
            "INSERT INTO main.epsg_coordoperationmethod SELECT * FROM real.epsg_coordoperationmethod "
            "WHERE coord_op_method_code=1056;"
            "INSERT INTO main.epsg_coordoperation SELECT * FROM real.epsg_coordoperation WHERE coord_op_code=6276;"
            "DROP TABLE main.epsg_coordoperationparamvalue;"
            "CREATE TABLE main.epsg_coordoperationparamvalue AS SELECT * FROM real.epsg_coordoperationparamvalue "
            "WHERE 0;"
            "INSERT INTO main.epsg_coordoperationparamvalue SELECT * FROM real.epsg_coordoperationparamvalue "
            "WHERE coord_op_code=6276 ORDER BY parameter_code DESC;";
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, copy, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        // SQLite allocates the message, so it must be released with sqlite3_free, after the check
        // above has printed it; null is accepted.
        sqlite3_free(message);
        sqlite3_close(db);
    }
    epsg_dataset scratch(file);
    ASSERT_TRUE(scratch.is_open());
    {
        // Confirms what the test rests on: an unordered read must return the rows as inserted. In
        // another order the comparison below could pass without having tried parameters ahead of
        // their rates.
        sqlite3_stmt* first = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(scratch.handle(),
                                     "SELECT parameter_code FROM epsg_coordoperationparamvalue "
                                     "WHERE coord_op_code=6276;",
                                     -1, &first, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int64(first, 0), 8611) << "the scale comes first";
        sqlite3_finalize(first);
    }
    std::string error;
    // The real dataset supplies the reference, so both accessors must reach the same values from
    // differently ordered rows.
    const std::string expected = dataset->transformation_wkt_at_epoch(6276, 0, 2015.0, error);
    const std::string frozen = scratch.transformation_wkt_at_epoch(6276, 0, 2015.0, error);
    // No CRS rows were copied, so the comparison goes by parameter value and not by whole text.
    for (const char* name : {"dx", "dy", "dz", "ex", "ey", "ez", "ppm"})
        EXPECT_NEAR(parsed_parameter_value(frozen, name), parsed_parameter_value(expected, name), 1e-12) << name;
}

TEST(EpsgTemplateTransformationWkt, EmptyParametersOfAMethod)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    // Kind 0 puts PARAM_MT after the two CRSs, whereas the height transformations put it before
    // them. Each parameter of the method is present with the value 0, the accuracy included.
    const std::string kind0 = dataset->template_transformation_wkt("T", 0, 9606, 4230, 4326, error);
    EXPECT_EQ(kind0, R"(TRANSFORM["T",)" + crs_text(*dataset, 4230) + "," + crs_text(*dataset, 4326) +
                         R"(,PARAM_MT["position_vector",PARAMETER["dx",0],PARAMETER["dy",0],PARAMETER["dz",0],)"
                         R"(PARAMETER["ex",0],PARAMETER["ey",0],PARAMETER["ez",0],PARAMETER["ppm",0],)"
                         R"(PARAMETER["transformation_accuracy",0],AUTHORITY["EPSG","9606"]]])");
    EXPECT_EQ(error, "");

    // Kind 1 writes a GEOGTRAN with long parameter names; only its start and end are checked.
    const std::string kind1 = dataset->template_transformation_wkt("T", 1, 9603, 4230, 4326, error);
    EXPECT_EQ(kind1.substr(0, 10), "GEOGTRAN[\"");
    const std::string end = R"(PARAMETER["Z_Axis_Translation",0]])";
    // This has to stop the test: for a shorter text the unsigned subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(kind1.size(), end.size());
    EXPECT_EQ(kind1.substr(kind1.size() - end.size()), end) << kind1;

    // 9807 is a projection method, Transverse Mercator, and is refused just like 0 and an unknown
    // code.
    for (const std::int64_t method : {9807, 0, 99999}) {
        std::string none;
        EXPECT_EQ(dataset->template_transformation_wkt("T", 0, method, 4230, 4326, none), "") << method;
        EXPECT_EQ(none, "No transform found. ") << method;
    }
}

}  // namespace
}  // namespace Zav::geo2
