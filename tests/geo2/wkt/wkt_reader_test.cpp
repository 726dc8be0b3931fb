// The reader's entry points: documents accepted or refused by their root,
// the loop over top-level nodes with its message text, the main datum and the
// names of the set, COMPD_CS, METADATA, the build flag, the transform-manager
// form and the bounds on what one document may add.
#include <gtest/gtest.h>

#include <string>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/transform_manager.h"
#include "geo2/wkt/wkt_reader.h"

namespace Zav::geo2::wkt {
namespace {

// Builds one complete GEOGCS. Its DATUM is called "D " plus the given name, so a test can tell
// which of the two names ends up on the manager's datum. datum_children is pasted straight after
// the SPHEROID node and has to bring its own leading comma: with ",TOWGS84[1,2,3,0,0,0,0]" the
// shift becomes a sibling of SPHEROID inside DATUM.
std::string named_geogcs(const std::string& name, const std::string& datum_children = "")
{
    return "GEOGCS[\"" + name + "\",DATUM[\"D " + name + "\",SPHEROID[\"S\",6378137,298.257223563]" +
           datum_children + "],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
}

// The SPHEROID has a semi-major axis but no inverse flattening, so the reading fails at the
// innermost level.
const std::string kBrokenGeogcs = R"(GEOGCS["Broken",DATUM["X",SPHEROID["S",6378137]]])";
// Failure texts run from the innermost step outwards: the ellipsoid, the geographic system, then
// the top-level node. Tests compare the whole string, so the spacing between the pieces counts.
const std::string kBrokenMessages =
    "Not enough parameters in ellipsoid. Could not construct Geographic CRSCreation of Geographic Survey CRS failed. ";

// ---- Root of the document -------------------------------------------------------

TEST(WktReaderEntry, EmptyDocumentIsRefused)
{
    wkt_reader reader;
    coordinate_manager manager;
    // One reader serves all three refusals. The message stays a single sentence instead of
    // growing, so a refused call does not leave its text to the next one.
    EXPECT_FALSE(reader.create_survey_crs(wkt_object(""), manager, false));
    EXPECT_EQ(reader.message(), "WKT object is empty.");
    // A text that does not parse leaves an empty tree too.
    EXPECT_FALSE(reader.create_survey_crs(wkt_object("GEOGCS[\"x\""), manager, false));
    EXPECT_EQ(reader.message(), "WKT object is empty.");
    // A keyword set by hand, with no children under it, still counts as an empty object.
    wkt_object keyword_only;
    keyword_only.set_keyword("GEOGCS");
    EXPECT_FALSE(reader.create_survey_crs(keyword_only, manager, false));
    EXPECT_EQ(reader.message(), "WKT object is empty.");
    EXPECT_FALSE(manager.is_ready());
}

TEST(WktReaderEntry, SingleNodeAsRootIsRefusedTheDocumentIsRead)
{
    const wkt_object document(named_geogcs("A"));
    // The parsed text becomes a document object with the top-level nodes as its children, so
    // front() is the GEOGCS node itself. It is a reference into document, which has to outlive it.
    const wkt_object& node = document.children().front();
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_FALSE(reader.create_survey_crs(node, manager, false));
    EXPECT_EQ(reader.message(), "Incorrect root WKT object submitted");
    // The refusal comes before any datum reaches the manager, which can therefore be used again
    // below.
    EXPECT_EQ(manager.datum_count(), 0u);

    EXPECT_TRUE(reader.create_survey_crs(document, manager, false));
    EXPECT_EQ(reader.message(), "");  // cleared at the start of each reading
    EXPECT_EQ(manager.datum_count(), 1u);
}

TEST(WktReaderEntry, ReadOnlyDocumentIsReadLikeTheEditableOne)
{
    wkt_reader reader;
    coordinate_manager manager;
    // Top-level nodes may follow each other with no separator between them; both are read as
    // siblings.
    EXPECT_TRUE(reader.create_survey_crs(const_wkt_object(named_geogcs("A") + named_geogcs("B")), manager, false));
    EXPECT_EQ(manager.datum_count(), 2u);
}

TEST(WktReaderEntry, OtherKeywordsAreSkipped)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The result true means that nothing failed, not that something was read. With three unknown
    // keywords the manager stays without a datum and is not ready, so a caller has to check that
    // separately.
    EXPECT_TRUE(reader.create_survey_crs(
        wkt_object(R"(LOCAL_CS["L",LOCAL_DATUM["x",0]] FOO["f",1,BAR[2]] EXTENSION["e","x"])"), manager, false));
    EXPECT_EQ(reader.message(), "");
    EXPECT_EQ(manager.datum_count(), 0u);
    EXPECT_FALSE(manager.is_ready());
}

// ---- Loop, main datum and names ----------------------------------------------------

TEST(WktReaderEntry, FailingNodeDoesNotStopTheLoop)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The broken node stands between two good ones, so B at index 1 shows that the loop went on
    // after the failure and that the failed node took up no index.
    EXPECT_FALSE(reader.create_survey_crs(wkt_object(named_geogcs("A") + kBrokenGeogcs + named_geogcs("B")), manager, false));
    EXPECT_EQ(reader.message(), kBrokenMessages);
    ASSERT_EQ(manager.datum_count(), 2u);
    EXPECT_EQ(manager.geodetic_datum(0)->name(), "A");
    EXPECT_EQ(manager.geodetic_datum(1)->name(), "B");
    // The naming step is skipped after a failure; preparation still picks
    // the first datum as the main one.
    EXPECT_EQ(manager.name(), "");
    EXPECT_TRUE(manager.is_ready());
    ASSERT_NE(manager.main_datum(), nullptr);
    EXPECT_EQ(manager.main_datum()->name(), "A");
}

TEST(WktReaderEntry, MessagesOfSeveralFailuresComeInDocumentOrder)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The second node has a complete SPHEROID but a UNIT without a factor. Its share of the
    // message therefore starts at the geographic system and has no ellipsoid sentence.
    EXPECT_FALSE(reader.create_survey_crs(
        wkt_object(kBrokenGeogcs + R"(GEOGCS["U",DATUM["D",SPHEROID["S",6378137,298.25]],UNIT["zz"]])"), manager,
        false));
    EXPECT_EQ(reader.message(), kBrokenMessages +
                                    "Could not construct Geographic CRSCreation of Geographic Survey CRS failed. ");
}

TEST(WktReaderEntry, SuccessNamesTheSetAfterTheFirstDatum)
{
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_TRUE(reader.create_survey_crs(wkt_object(named_geogcs("A") + named_geogcs("B")), manager, false));
    // The set takes the GEOGCS name "A", not the name "D A" of the DATUM node inside it.
    EXPECT_EQ(manager.name(), "A");
    EXPECT_EQ(manager.name(crs_part::geographic, false), "A");
    EXPECT_EQ(manager.geodetic_system_name(), "A");
    ASSERT_NE(manager.main_datum(), nullptr);
    EXPECT_EQ(manager.main_datum()->name(), "A");

    // A name the manager already has is kept.
    coordinate_manager named;
    // The name has to be set before the reading, because the naming step fills in a name just
    // where there is none.
    named.set_name("Survey set");
    EXPECT_TRUE(reader.create_survey_crs(wkt_object(named_geogcs("A")), named, false));
    EXPECT_EQ(named.name(), "Survey set");
}

TEST(WktReaderEntry, SameCrsNameTwiceIsHeldOnce)
{
    wkt_reader reader;
    coordinate_manager manager;
    // A repeated system is not a failure: the result stays true and the second node adds no datum.
    EXPECT_TRUE(reader.create_survey_crs(wkt_object(named_geogcs("A") + named_geogcs("A")), manager, false));
    EXPECT_EQ(manager.datum_count(), 1u);
}

TEST(WktReaderEntry, BuildFlagBuildsOtherwiseOnlyPrepared)
{
    // The TOWGS84 node brings in a second datum for WGS 84, which the conversion below addresses
    // as index 1, while A is index 0.
    const wkt_object document(named_geogcs("A", ",TOWGS84[10,20,30,0,0,0,0]"));
    wkt_reader reader;
    coordinate_manager built;
    ASSERT_TRUE(reader.create_survey_crs(document, built, true)) << reader.message();
    EXPECT_TRUE(built.is_built());
    EXPECT_TRUE(built.is_ready());

    coordinate_manager prepared;
    ASSERT_TRUE(reader.create_survey_crs(document, prepared, false));
    EXPECT_FALSE(prepared.is_built());
    EXPECT_TRUE(prepared.is_ready());

    // The built manager converts from A to WGS 84 through the TOWGS84 shift.
    built.set_point(vertex{0, 0, 0}, 0, 0x0212);
    std::uint16_t status = 0;
    const vertex p = built.get_point(1, 0x1011, &status);
    // The point at zero longitude, latitude and height lies on the equator at one semi-major axis
    // from the centre, at (6378137, 0, 0). The rotations and the scale difference are zero, so the
    // shift simply adds (10, 20, 30) and gives (6378147, 20, 30).
    EXPECT_NEAR(p.x, 6378137.0 + 10.0, 1e-6);
    EXPECT_NEAR(p.y, 20.0, 1e-6);
    EXPECT_NEAR(p.z, 30.0, 1e-6);
}

// ---- COMPD_CS --------------------------------------------------------------------------

TEST(WktReaderCompound, NamesTheSetAndTakesItsAuthority)
{
    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_TRUE(reader.create_survey_crs(
        wkt_object(R"(COMPD_CS["X + Y",)" + named_geogcs("X") + R"(,VERT_CS["Y"],AUTHORITY["EPSG","9705"]])"), manager,
        false))
        << reader.message();
    // The compound name goes to the set as a whole, while the geographic part keeps its own name
    // "X". The quoted authority code "9705" arrives as a number.
    EXPECT_EQ(manager.name(), "X + Y");
    EXPECT_EQ(manager.name(crs_part::all, false), "X + Y");
    EXPECT_EQ(manager.authority_name(), "EPSG");
    EXPECT_EQ(manager.authority_code(), 9705);
    // VERT_CS adds no geodetic datum, so the count comes from the GEOGCS alone.
    ASSERT_EQ(manager.datum_count(), 1u);
    EXPECT_EQ(manager.name(crs_part::geographic, false), "X");
}

TEST(WktReaderCompound, FailingChildStillNamesTheSet)
{
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_FALSE(reader.create_survey_crs(
        wkt_object(R"(COMPD_CS["C",)" + kBrokenGeogcs + "," + named_geogcs("G") + R"(,AUTHORITY["EPSG","1"]])"), manager,
        false));
    // Inside a compound the failed child is reported in the compound's own words, in place of the
    // sentence a top-level GEOGCS gets, and the closing sentence comes once for the whole node.
    EXPECT_EQ(reader.message(),
              "Not enough parameters in ellipsoid. Could not construct Geographic CRS"
              "Geographic CRS failure inside a Compound CRS. Creation of Compound Survey CRS failed. ");
    // Unlike the naming step after the loop, the compound's name and authority are taken over even
    // when a child has failed. The good child G after the broken one is read as well.
    EXPECT_EQ(manager.name(), "C");
    EXPECT_EQ(manager.authority_code(), 1);
    EXPECT_EQ(manager.datum_count(), 1u);
}

TEST(WktReaderCompound, OtherNodeIsNotACompound)
{
    wkt_reader reader;
    coordinate_manager manager;
    std::string name;
    // The direct entry point checks the keyword first, so a GEOGCS is turned away before its
    // content is read.
    EXPECT_FALSE(reader.create_compound_crs(const_wkt_object(named_geogcs("A")), name, manager));
    EXPECT_EQ(reader.message(), "Not of type compound");
    EXPECT_EQ(manager.datum_count(), 0u);
}

TEST(WktReaderCompound, ReadOnlyNodeFormsReturnTheCrsName)
{
    wkt_reader reader;
    coordinate_manager manager;
    std::string name;
    EXPECT_TRUE(reader.create_compound_crs(const_wkt_object(R"(COMPD_CS["C",)" + named_geogcs("Inner") + "]"), name,
                                           manager));
    // The name handed back is that of the geographic system inside, not the compound's "C".
    EXPECT_EQ(name, "Inner");
    EXPECT_TRUE(reader.create_geographic_crs(const_wkt_object(named_geogcs("Other")), name, manager));
    EXPECT_EQ(name, "Other");
    // Direct calls add to what the manager already holds: Inner from the first call and Other from
    // the second.
    EXPECT_EQ(manager.datum_count(), 2u);
}

// ---- METADATA ---------------------------------------------------------------------------

const std::string kMetadata =
    R"(METADATA["Survey",PARAMETER["version",2],PARAMETER["source","ZAV"],PARAMETER["code","12"],)"
    R"(PARAMETER["timestamp","20240131T235959"],PARAMETER["t",2010.5,UNIT["year",31556925.445]],)"
    R"(AREA["North Sea",BBOX[-5,10,50,62]],PARAMETER["comment","first fix"]])";

TEST(WktReaderMetadata, EveryFieldByName)
{
    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(kMetadata + named_geogcs("A")), manager, false)) << reader.message();
    // The record belongs to the reader, not to the manager, which is why it can outlast a
    // document.
    const metadata_info& m = reader.metadata();
    EXPECT_EQ(m.name, "Survey");
    EXPECT_EQ(m.version, 2.0);
    EXPECT_EQ(m.source, "ZAV");
    // The code is given as the quoted text "12" and is turned into an integer.
    EXPECT_EQ(m.code, 12);
    EXPECT_EQ(m.timestamp, "20240131T235959");
    EXPECT_EQ(m.t, 2010.5);  // the number, not converted by its UNIT
    EXPECT_EQ(m.comment, "first fix");
    EXPECT_EQ(m.area.name(), "North Sea");
    // BBOX lists west, east, south, north, so [-5,10,50,62] spans longitudes -5 to 10 and
    // latitudes 50 to 62.
    EXPECT_EQ(m.area.west(), -5.0);
    EXPECT_EQ(m.area.east(), 10.0);
    EXPECT_EQ(m.area.south(), 50.0);
    EXPECT_EQ(m.area.north(), 62.0);

    // A later document without METADATA keeps the record.
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(named_geogcs("B")), manager, false));
    EXPECT_EQ(reader.metadata().name, "Survey");
    EXPECT_EQ(reader.metadata().code, 12);
}

TEST(WktReaderMetadata, FoundDepthFirstAndCodeThatIsNoNumber)
{
    wkt_reader reader;
    metadata_info m;
    // Inner lies one level down, in the first node, and still wins over the top-level Second,
    // which a search level by level would have met first. The result is false because Inner has no
    // AREA, yet the fields read up to then stay filled in.
    ASSERT_FALSE(reader.read_metadata(
        wkt_object(R"(EXTENSION["e",METADATA["Inner",PARAMETER["code","abc"]]] METADATA["Second"])"), m));
    EXPECT_EQ(m.name, "Inner");
    EXPECT_EQ(m.code, 0);
    EXPECT_EQ(reader.message(), "Failed to create area of use. ");
}

TEST(WktReaderMetadata, MissingAreaIsReportedButTheDocumentSucceeds)
{
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_TRUE(reader.create_survey_crs(wkt_object(R"(METADATA["M",PARAMETER["source","X"]])" + named_geogcs("A")),
                                         manager, false));
    // A message that is not empty does not mean failure here; the return value decides.
    EXPECT_EQ(reader.message(), "Failed to create area of use. ");
    EXPECT_EQ(reader.metadata().source, "X");
}

TEST(WktReaderMetadata, SuppliedRecordIsNotReplaced)
{
    wkt_reader reader;
    reader.metadata().name = "Given";
    // The flag, not the name, marks the record as given by the caller and makes the reader pass
    // over the METADATA node.
    reader.metadata().metadata_supplied = true;
    coordinate_manager manager;
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(kMetadata + named_geogcs("A")), manager, false));
    EXPECT_EQ(reader.metadata().name, "Given");
    EXPECT_EQ(reader.metadata().code, 0);
    // The default version equals the one in kMetadata, so it is the name and the code that show
    // the record was left alone.
    EXPECT_EQ(reader.metadata().version, 2.0);
}

// ---- Transform-manager form ----------------------------------------------------------------

TEST(WktReaderTransformManager, DocumentsAddManagersSingleNodesAreRefused)
{
    const wkt_object document(named_geogcs("A"));
    wkt_reader reader;
    transform_manager managers;
    EXPECT_FALSE(reader.create_survey_crs(document.children().front(), managers, false));
    // This form refuses a single node without a message, whereas the coordinate-manager form
    // explains the refusal.
    EXPECT_EQ(reader.message(), "");
    EXPECT_EQ(managers.size(), 0u);

    EXPECT_TRUE(reader.create_survey_crs(document, managers, true));
    // Each document read with success becomes one more manager in the list, built or prepared
    // according to the flag.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers.coordinate_manager(0)->name(), "A");
    EXPECT_TRUE(managers.coordinate_manager(0)->is_built());

    // A failed reading adds nothing.
    EXPECT_FALSE(reader.create_survey_crs(wkt_object(kBrokenGeogcs), managers, false));
    EXPECT_EQ(reader.message(), kBrokenMessages);
    EXPECT_EQ(managers.size(), 1u);
    EXPECT_TRUE(reader.create_survey_crs(const_wkt_object(named_geogcs("B")), managers, false));
    EXPECT_EQ(managers.size(), 2u);
}

// ---- Errors of the build and the bounds of a document ----------------------------------

TEST(WktReaderBounds, BuildErrorIsReportedNotThrown)
{
    // A scale difference of -1000000 ppm makes the Helmert matrix singular.
    const wkt_object document(named_geogcs("A", ",TOWGS84[0,0,0,0,0,0,-1000000]"));
    wkt_reader reader;
    coordinate_manager manager;
    // Starts as true, so that the false checked below has to come from the call.
    bool result = true;
    ASSERT_NO_THROW(result = reader.create_survey_crs(document, manager, true));
    EXPECT_FALSE(result);
    // The scale factor is 1 + (-1000000 * 1e-6) = 0, which turns the matrix into zeros. The text
    // of the error raised while inverting it becomes the reader's message.
    EXPECT_EQ(reader.message(), "geo2::inverse matrix has zero determinant ");
    EXPECT_FALSE(manager.is_built());
    EXPECT_EQ(manager.datum_count(), 2u);  // what was read stays
}

TEST(WktReaderBounds, AtMostSoManyDatumsPerDocument)
{
    std::string text;
    // The names differ because a repeated name would be held once and the bound would not be
    // reached.
    for (int i = 0; i < 300; ++i)
        text += named_geogcs("G" + std::to_string(i));
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_FALSE(reader.create_survey_crs(wkt_object(text), manager, false));
    // The sentence appears once, although 300 - 256 = 44 systems are over the bound.
    EXPECT_EQ(reader.message(), "Too many coordinate reference systems in WKT document. ");
    EXPECT_EQ(manager.datum_count(), wkt_reader::kMaxDatums);
    EXPECT_EQ(manager.geodetic_datum(255)->name(), "G255");

    // The bound holds inside a compound system as well, and a new reading
    // starts without it.
    coordinate_manager compound;
    EXPECT_FALSE(reader.create_survey_crs(wkt_object("COMPD_CS[\"C\"," + text + "]"), compound, false));
    EXPECT_EQ(reader.message(), "Too many coordinate reference systems in WKT document. ");
    EXPECT_EQ(compound.datum_count(), wkt_reader::kMaxDatums);
    coordinate_manager small;
    EXPECT_TRUE(reader.create_survey_crs(wkt_object(named_geogcs("A")), small, false));

    // The direct entry points start afresh too, and refuse a full manager.
    EXPECT_FALSE(reader.create_survey_crs(wkt_object(text), manager, false));
    std::string name;
    EXPECT_TRUE(reader.create_geographic_crs(const_wkt_object(named_geogcs("B")), name, small));
    // The manager is still full from the reading above, so the bound also counts datums that were
    // there before the call.
    EXPECT_FALSE(reader.create_geographic_crs(const_wkt_object(named_geogcs("Extra")), name, manager));
    EXPECT_EQ(manager.datum_count(), wkt_reader::kMaxDatums);
}

TEST(WktReaderBounds, LinkToWgs84CountsAgainstTheBound)
{
    // 255 systems leave room for one datum: a TOWGS84 system would need two.
    std::string text;
    for (int i = 0; i < 255; ++i)
        text += named_geogcs("G" + std::to_string(i));
    text += named_geogcs("T", ",TOWGS84[1,2,3,0,0,0,0]");
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_FALSE(reader.create_survey_crs(wkt_object(text), manager, false));
    EXPECT_EQ(reader.message(), "Too many coordinate reference systems in WKT document. ");
    // T would bring the total to 255 + 2 = 257 against a bound of 256. It is refused as a whole,
    // so neither T without its link nor a definition is left behind.
    EXPECT_EQ(manager.datum_count(), 255u);
    EXPECT_EQ(manager.definition_count(), 0u);
}

}  // namespace
}  // namespace Zav::geo2::wkt
