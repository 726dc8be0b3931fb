// Loading geoid models: by id from the geodesy library (a model record of the
// temporary model folder over a real grid), the library conversions, every
// grid header layout with its refusals, models computed by a plug-in library,
// and resolving model files.
#include "legacy_geodesy/geoid/geoid_loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "legacy_geodesy/engine/geo2_guards.h"
#include "tests/legacy_geodesy/geoid/geoid_test_fixture.h"

namespace {

using zav_test::HeaderBytes;

// Offers small grid headers written by the tests themselves, so the expected extent can be worked
// out by hand from the bytes of each case.
class GeoidLoadingTest : public zav_test::GeoidFolderTest {
 protected:
  // A definition of a header layout over a file the test writes.
  CGeoidInfo HeaderModel(int option, const std::string& bytes, const std::string& name = "header.bin") const {
    // The file goes into the geoid folder and the definition gets its full path with backslashes,
    // the form in which resolved model paths are compared elsewhere in these tests. The option
    // picks the header reader; the file name matters too, since part of it can mark a VERTCON
    // grid.
    const std::string path = GeoidFolder() + "/" + name;
    WriteFile(path, bytes);
    CGeoidInfo info;
    info.FileOption = option;
    info.GeoidFile = Backslashed(path).c_str();
    return info;
  }
  // Takes minimum, maximum and step of the first axis, then of the second. For geographic grids
  // the first axis is latitude. File layouts order their values differently, so the arguments
  // seldom follow the order of the bytes.
  static void ExpectExtent(const CGeoidInfo& info, double min1, double max1, double step1, double min2, double max2,
                           double step2) {
    EXPECT_NEAR(min1, info.Axis1Min, 1e-9);
    EXPECT_NEAR(max1, info.Axis1Max, 1e-9);
    EXPECT_NEAR(step1, info.Axis1Step, 1e-12);
    EXPECT_NEAR(min2, info.Axis2Min, 1e-9);
    EXPECT_NEAR(max2, info.Axis2Max, 1e-9);
    EXPECT_NEAR(step2, info.Axis2Step, 1e-12);
  }
  // The extent of a fresh definition: the whole globe with steps of zero. Tests use it after a
  // failed read to show that no part of the header was taken over.
  static void ExpectDefaultExtent(const CGeoidInfo& info) { ExpectExtent(info, -90, 90, 0, -180, 180, 0); }
  static void ExpectFlags(const CGeoidInfo& info, int a, int b, int c) {
    EXPECT_EQ(a, info.FormatFlag1);
    EXPECT_EQ(b, info.FormatFlag2);
    EXPECT_EQ(c, info.FormatFlag3);
  }
  // The file is installed with the ending .so while the models name test_geoid.dll, so a
  // successful load also proves that the loader translates the name.
  void InstallPlugin() const {
    std::filesystem::copy_file(ZAV_TEST_GEOID_PLUGIN, PluginFolder() + "/test_geoid.so",
                               std::filesystem::copy_options::overwrite_existing);
  }
};

// ---- By id ------------------------------------------------------------------------------

TEST_F(GeoidLoadingTest, UnknownAndBuiltInIds) {
  // A negative id falls back to the default definition with id 0 rather than keeping the number it
  // was given.
  const CGeoidInfo negative(-5);
  EXPECT_EQ(0, negative.Id);
  EXPECT_EQ(CString("Horizontal Datum"), negative.ShortName);
  const CGeoidInfo local(900);
  EXPECT_EQ(900, local.Id);
  EXPECT_EQ(-999, local.NodeCount);
  // Has to stand before the lookup of 77. That id is not built in, so asking for it goes to the
  // library, and the check would no longer say anything about built-ins.
  EXPECT_FALSE(IsGeo2StartedByLegacy()) << "a built-in needs no library";
  const CGeoidInfo unknown(77);
  EXPECT_EQ(0, unknown.Id) << "an id the library does not know gives the default";
  EXPECT_EQ(CString("Datum Ellipsoid"), unknown.GeoidName);
  // A source number that is not supported ends like an unknown id. The constructor hides the
  // failure behind the default definition; LoadDefinition is the call that reports it.
  SetGeoidModelSource(4);
  EXPECT_EQ(0, CGeoidInfo(77).Id);
  CGeoidInfo info;
  info.Id = 77;
  EXPECT_FALSE(info.LoadDefinition());
}

TEST_F(GeoidLoadingTest, ALibraryModelOverARealGrid) {
  const std::string grid = CopyGrid("egm96_15_downsampled.gtx");
  if (grid.empty()) GTEST_SKIP() << "the shared test grids (../shared/data/grids/) are absent";
  WriteLibraryModel(5, "egm96_15_downsampled.gtx", "gtx");

  const CGeoidInfo info(5);
  EXPECT_EQ(5, info.Id);
  EXPECT_EQ(GeoidStatusEnabled, info.Status);
  EXPECT_EQ(GeoidCalcBilinear, info.CalcOption);
  EXPECT_EQ(GeoidFileGtx, info.FileOption);
  EXPECT_EQ(GeoidValueBinary, info.FileType);
  EXPECT_EQ(GeoidDatumWgs84, info.FileDatum);
  EXPECT_EQ(CString("Model 5 (World)"), info.GeoidName);
  EXPECT_EQ(CString(Backslashed(grid).c_str()), info.GeoidFile);
  // The short name joins the file name without its ending to the bracketed part of the model name:
  // "egm96_15_downsampled" and "(World)".
  EXPECT_EQ(CString("egm96_15_downsampled (World)"), info.ShortName);
  EXPECT_EQ(-1, info.SwappedByteOrder) << "GTX headers are big-endian";
  // The limits agree with the counts below: 179 steps of 1.00138... span 179.2486 degrees, twice
  // 89.6243, and 359 steps of 1.0 lead from -179.625 to 179.375. Both ends are nodes, so a count
  // is one more than its number of steps.
  ExpectExtent(info, -89.62430555555557, 89.62430555555557, 1.0013888888888889, -179.625, 179.375, 1.0);
  EXPECT_EQ(180, info.Axis1Count);
  EXPECT_EQ(360, info.Axis2Count);
  EXPECT_EQ(180 * 360, info.NodeCount);
  EXPECT_DOUBLE_EQ(-88.8888, info.Mask);
  ExpectFlags(info, 0, 1, 0);
  EXPECT_TRUE(IsGeo2StartedByLegacy());

  // The library model goes between the built-ins: after 0 and 1 and before 900, which closes the
  // geoid list.
  CGeoidList list(0, 0, -1, 0);
  std::vector<int> ids;
  for (int id = list.GetFirstId(); id >= 0; id = list.GetNextId()) ids.push_back(id);
  EXPECT_EQ((std::vector<int>{0, 1, 5, 900}), ids);
  EXPECT_TRUE(CGeoidList::IsSourceAvailable());
  // 57 is selected but does not exist, so model 5 is dropped although its grid is there, leaving
  // 0, 1 and 900. Without a selection, below, the existing file is enough to keep it and the list
  // has four entries.
  CGeoidList selected(0, 0, 57, 1);
  EXPECT_EQ(3u, selected.m_Geoids.size()) << "with 57 selected only the fixed entries remain";
  CGeoidList usable(0, 0, -1, 1);
  EXPECT_EQ(4u, usable.m_Geoids.size());
}

TEST_F(GeoidLoadingTest, LibraryModelsOverWrittenGrids) {
  HeaderBytes big;
  // Origin 50 and 5, steps 0.5 and 0.25, then 11 rows and 21 columns. The maxima follow as 50 + 10
  // * 0.5 = 55 and 5 + 20 * 0.25 = 10.
  big.AddBigEndian(50.0).AddBigEndian(5.0).AddBigEndian(0.5).AddBigEndian(0.25);
  big.AddBigEndian<std::int32_t>(11).AddBigEndian<std::int32_t>(21);
  WriteFile(GeoidFolder() + "/own.gtx", big.str());
  WriteLibraryModel(6, "own.gtx", "gtx");
  WriteLibraryModel(1006, "own.gtx", "gtx");
  WriteLibraryModel(999, "own.gtx", "gtx");  // neither a geoid nor a level code

  const CGeoidInfo info(6);
  EXPECT_EQ(6, info.Id);
  ExpectExtent(info, 50, 55, 0.5, 5, 10, 0.25);
  EXPECT_EQ(11 * 21, info.NodeCount);
  EXPECT_EQ(CString("own (World)"), info.ShortName);

  // The start affects the walk and not the loading: GetFirstId passes over 0 and 1, yet both are
  // still in m_Geoids below. Model 1006 is sorted into the level list by its code, between 1000
  // and 1900.
  CGeoidList list(2, 2, -1, 0);
  EXPECT_EQ(6, list.GetFirstId()) << "start 2 begins with the first library geoid model";
  std::vector<int> levels;
  for (const CGeoidInfo& level : list.m_Levels) levels.push_back(level.Id);
  EXPECT_EQ((std::vector<int>{1000, 1006, 1900}), levels);
  std::vector<int> geoids;
  for (const CGeoidInfo& geoid : list.m_Geoids) geoids.push_back(geoid.Id);
  EXPECT_EQ((std::vector<int>{0, 1, 6, 900}), geoids) << "999 names no model and is skipped";
}

TEST_F(GeoidLoadingTest, AModelFileEntryOfALibraryModelLoadsThePlugin) {
  InstallPlugin();
  SetGeoidModelSource(0);
  // The folder in GeoidFile does not exist here. The entry can load because the file name alone is
  // used and looked up in the plug-in folder, and the extent then comes from calling the function
  // named in MinMaxFunction.
  WriteFile(GeoidFolder() + "/GEOIDMODELS.xml",
            "<GEOIDMODELS><GeoidModel id=\"150\" status=\"enabled\"><GeoidName>Lib</GeoidName>"
            "<CalcOption>dll</CalcOption><MinMaxFunction>GeoidExtent</MinMaxFunction>"
            "<GeoidFile>C:\\Elsewhere\\test_geoid.dll</GeoidFile><FileOption>geodll</FileOption>"
            "</GeoidModel></GEOIDMODELS>");
  CGeoidInfo info(150);
  EXPECT_EQ(150, info.Id);
  EXPECT_EQ(GeoidCalcDll, info.CalcOption);
  ExpectExtent(info, 50, 55, 0.5, 5, 10, 0.25);
  // The node count is not in the entry. It follows from the extent: 5 / 0.5 + 1 = 11 by 5 / 0.25 +
  // 1 = 21.
  EXPECT_EQ(11 * 21, info.NodeCount);
  EXPECT_TRUE(info.IsUsable()) << "found where the loader takes it";
}

TEST_F(GeoidLoadingTest, TheTestGridAndVertconFactors) {
  const std::string grid = CopyGrid("test_nodata.gtx");
  if (grid.empty()) GTEST_SKIP() << "the shared test grids (../shared/data/grids/) are absent";
  CGeoidInfo info;
  info.FileOption = GeoidFileGtx;
  info.GeoidFile = Backslashed(grid).c_str();
  ASSERT_TRUE(info.ReadFileHeader());
  // Reading the header sets limits and steps; the counts are derived from them in this separate
  // call. Here 0.3 / 0.1 + 1 gives 4 nodes for each axis.
  info.UpdateNodeCounts();
  ExpectExtent(info, 52.0, 52.3, 0.1, 4.0, 4.3, 0.1);
  EXPECT_EQ(4, info.Axis1Count);
  EXPECT_EQ(4, info.Axis2Count);
  EXPECT_EQ(1.0, info.Factor);

  // The same bytes under another name: the "VERTCON" in the file name alone changes the factor
  // from 1 to -0.001.
  info.GeoidFile = Backslashed(CopyGrid("test_nodata.gtx", "US_VERTCON_test.gtx")).c_str();
  ASSERT_TRUE(info.ReadFileHeader());
  EXPECT_DOUBLE_EQ(-0.001, info.Factor);
  EXPECT_DOUBLE_EQ(-88.8888, info.Mask);
  // Reads again into the same definition, whose factor is already -0.001. Multiplying once more
  // would give 0.000001.
  ASSERT_TRUE(info.ReadFileHeader());
  EXPECT_DOUBLE_EQ(-0.001, info.Factor) << "a factor of -0.001 is not scaled twice";
}

// ---- Library conversions -----------------------------------------------------------------

TEST(GeoidConversions, LibraryCodesMapToTheLegacyEnumerations) {
  struct Case {
    int code;
    int expected;
  };
  // A code of -1 stands for a parameter left unset, as the loop then skips the setter. Codes
  // without a counterpart, such as 6, 8, 12 and 19, fall back to 10, the value an unset format
  // also gives.
  const Case formats[] = {{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 16}, {5, 17}, {6, 10}, {7, 19}, {8, 10},
                          {9, 28}, {10, 20}, {11, 21}, {12, 10}, {19, 10}, {20, 42}, {-1, 10}};
  for (const Case& c : formats) {
    Zav::geo2::grid_model_parameters p;
    if (c.code >= 0) p.set_file_format(c.code, false);
    EXPECT_EQ(c.expected, FileOptionFromGridFormat(p)) << c.code;
  }
  const Case interpolations[] = {{0, 10}, {1, 11}, {2, 32}, {-1, 10}};
  for (const Case& c : interpolations) {
    Zav::geo2::grid_model_parameters p;
    if (c.code >= 0) p.set_interpolation(c.code, false);
    EXPECT_EQ(c.expected, CalcOptionFromInterpolation(p)) << c.code;
  }
  // Codes 0 and 1 both become 0; from 2 on, the result is one less than the library code.
  const Case units[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}};
  for (const Case& c : units) {
    Zav::geo2::grid_model_parameters p;
    p.set_grid_units(c.code, false);
    EXPECT_EQ(c.expected, GeoidUnitFromGridUnits(p)) << c.code;
  }
  Zav::geo2::grid_model_parameters p;
  EXPECT_EQ(0x8000, ValueTypeFromShiftKind(p));
  EXPECT_EQ(-2, GeoidDatumFromEllipsoid(p)) << "the default ellipsoid is WGS 84";
}

TEST(GeoidConversions, SetFromGridModel) {
  Zav::geo2::grid_model_parameters p;
  // The parameters carry just an id and no name. The expected text must therefore come from the
  // built-in definition, which is chosen by the id alone.
  p.set_model_id(1000, false);
  CGeoidInfo built_in;
  built_in.SetFromGridModel(p);
  EXPECT_EQ(CString("Vertical Datum"), built_in.GeoidName) << "a built-in id takes the built-in definition";

  // Reuses the same parameters with an id that is not built in, so now the fields are copied. No
  // file is set, which is why the one name has to fill the geoid, datum and short names.
  p.set_model_id(7, false);
  p.set_name("Named Model");
  p.set_accuracy(0.25, false);
  CGeoidInfo named;
  named.SetFromGridModel(p);
  EXPECT_EQ(7, named.Id);
  EXPECT_EQ(GeoidStatusEnabled, named.Status);
  EXPECT_EQ(CString("Named Model"), named.GeoidName);
  EXPECT_EQ(CString("Named Model"), named.DatumName);
  EXPECT_EQ(CString("Named Model"), named.ShortName) << "without a file the name is the short name";
  EXPECT_TRUE(named.GeoidFile.IsEmpty());
  EXPECT_DOUBLE_EQ(0.25, named.StDev);
  EXPECT_EQ(-999.0, named.Mask) << "no mask set";
}

// ---- Headers ------------------------------------------------------------------------------

TEST_F(GeoidLoadingTest, FloatLayoutsInArcSecondsAndUnits) {
  HeaderBytes seconds;
  // Six floats in arc seconds: divided by 3600 they are 50, 53, 1, 5, 7 and 0.5. In this layout
  // each axis gives minimum, maximum and step in turn.
  for (float v : {180000.0f, 190800.0f, 3600.0f, 18000.0f, 25200.0f, 1800.0f}) seconds.Add(v);
  CGeoidInfo lldlld = HeaderModel(GeoidFileLldlld, seconds.str());
  ASSERT_TRUE(lldlld.ReadFileHeader());
  ExpectExtent(lldlld, 50, 53, 1, 5, 7, 0.5);
  ExpectFlags(lldlld, 0, 0, 0);

  // The same bytes in another order: here both pairs of limits come first and the two steps last.
  // The 7 therefore becomes the first step, and the second axis runs from 1 to 5. The result makes
  // no sensible grid, but it shows which value lands where.
  CGeoidInfo lllldd = HeaderModel(GeoidFileLllldd, seconds.str());
  ASSERT_TRUE(lllldd.ReadFileHeader());
  ExpectExtent(lllldd, 50, 53, 7, 1, 5, 0.5);

  HeaderBytes metres;
  for (float v : {1000.0f, 2000.0f, 10.0f, 5000.0f, 6000.0f, 20.0f}) metres.Add(v);
  // These two layouts read alike and keep the numbers as they are, without the division by 3600.
  // The first format flag is 1 for them and 0 for the layouts in arc seconds.
  for (int option : {GeoidFileEednnd, GeoidFileXxdyyd}) {
    CGeoidInfo info = HeaderModel(option, metres.str());
    ASSERT_TRUE(info.ReadFileHeader());
    ExpectExtent(info, 1000, 2000, 10, 5000, 6000, 20);
    ExpectFlags(info, 1, 0, 0);
  }
  CGeoidInfo eenndd = HeaderModel(GeoidFileEenndd, metres.str());
  ASSERT_TRUE(eenndd.ReadFileHeader());
  ExpectExtent(eenndd, 1000, 2000, 6000, 10, 5000, 20);

  // Ten bytes hold two and a half of the six floats. This group of layouts treats a short file as
  // success with the extent unchanged, unlike GTX, where a header one byte short is refused.
  CGeoidInfo short_file = HeaderModel(GeoidFileLldlld, seconds.str().substr(0, 10));
  EXPECT_TRUE(short_file.ReadFileHeader()) << "a short file keeps the extent and answers true";
  ExpectDefaultExtent(short_file);

  // One value of six is not a number, and the other five are not taken over either.
  HeaderBytes nan;
  for (float v : {1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 1.0f, 1.0f}) nan.Add(v);
  CGeoidInfo not_finite = HeaderModel(GeoidFileXxyydd, nan.str());
  EXPECT_FALSE(not_finite.ReadFileHeader());
  ExpectDefaultExtent(not_finite);
}

TEST_F(GeoidLoadingTest, IfeWithNegativeDegrees) {
  HeaderBytes h;
  // Each row holds degrees, minutes and ten-thousandths of a second, in the order of both pairs of
  // limits and then the two steps. The minutes follow the sign of the degrees: -10 and 30 make
  // -10.5, not -9.5. The third row adds 180000 / 10000 = 18 seconds, or 0.005 degrees, to 5.
  const int values[6][3] = {{-10, 30, 0}, {12, 15, 0}, {5, 0, 180000}, {8, 0, 0}, {0, 1, 0}, {0, 0, 300000}};
  for (const auto& v : values) h.Add<std::int32_t>(v[0]).Add<std::int32_t>(v[1]).Add<std::int32_t>(v[2]);
  CGeoidInfo info = HeaderModel(GeoidFileIfe, h.str());
  ASSERT_TRUE(info.ReadFileHeader());
  ExpectExtent(info, -10.5, 12.25, 1.0 / 60.0, 5.005, 8.0, 30.0 / 3600.0);
  ExpectFlags(info, 0, 0, 2);
}

TEST_F(GeoidLoadingTest, NgsKindAndByteOrder) {
  // Origin, steps, 5 rows and 9 columns, then the kind. The maxima are 40 + 4 * 0.5 = 42 and -100
  // + 8 * 0.25 = -98.
  auto header = [](std::int32_t kind) {
    HeaderBytes h;
    h.Add(40.0).Add(-100.0).Add(0.5).Add(0.25).Add<std::int32_t>(5).Add<std::int32_t>(9).Add(kind);
    return h.str();
  };
  CGeoidInfo info = HeaderModel(GeoidFileNgs, header(1));
  ASSERT_TRUE(info.ReadFileHeader());
  ExpectExtent(info, 40, 42, 0.5, -100, -98, 0.25);
  ExpectFlags(info, 0, 1, 0);
  EXPECT_EQ(0, info.SwappedByteOrder);

  // This is the value 1 with its four bytes reversed. The reader notes the other byte order in
  // SwappedByteOrder but still refuses the file, whereas GTX headers are read in either order.
  CGeoidInfo swapped = HeaderModel(GeoidFileNgs, header(0x01000000));
  EXPECT_FALSE(swapped.ReadFileHeader());
  EXPECT_EQ(-1, swapped.SwappedByteOrder);
}

TEST_F(GeoidLoadingTest, NgaRecordLengths) {
  auto model = [this](std::int32_t length) { return HeaderModel(GeoidFileNga, HeaderBytes().Add(length).str()); };
  // The length is that of a record of four-byte values: 34560 / 4 = 8640 columns, hence a step of
  // 360 / 8640. The second axis runs from 0 to 360 here and not from -180 to 180.
  CGeoidInfo info = model(34560);
  ASSERT_TRUE(info.ReadFileHeader());
  ExpectExtent(info, -90, 90, 360.0 / 8640, 0, 360, 360.0 / 8640);
  EXPECT_NEAR(0.0416666666, info.Axis1Step, 1e-9);
  ExpectFlags(info, 0, 0, 0);

  // 100 columns is not an accepted size, and the refusal also leaves the mark for the other byte
  // order. A length of 3 gives 3 / 4 = 0 in integers and has to be caught before the step is
  // calculated.
  CGeoidInfo odd = model(100 * 4);
  EXPECT_FALSE(odd.ReadFileHeader());
  EXPECT_EQ(-1, odd.SwappedByteOrder);
  CGeoidInfo zero = model(3);  // m = 0: nothing to divide by
  EXPECT_FALSE(zero.ReadFileHeader());
  ExpectDefaultExtent(zero);
}

TEST_F(GeoidLoadingTest, NrcanFactorsAndValueSize) {
  auto header = [](double divisor, std::uint16_t value_size) {
    HeaderBytes h;
    // Limits and steps are whole arc seconds: 162000 / 3600 = 45, -360000 / 3600 = -100, and steps
    // of 900 and 1800 give 0.25 and 0.5 degrees.
    h.Add<std::int32_t>(162000).Add<std::int32_t>(180000).Add<std::int32_t>(-360000).Add<std::int32_t>(-324000);
    h.Add<std::uint16_t>(900).Add<std::uint16_t>(1800).Add<std::uint16_t>(0).Add<std::uint16_t>(0);
    h.Add(divisor).Add(value_size);
    return h.str();
  };
  // A divisor of 0 means that the values are not scaled, so the factor stays 1 instead of coming
  // from a division by zero.
  CGeoidInfo plain = HeaderModel(GeoidFileNrcan, header(0.0, 4));
  ASSERT_TRUE(plain.ReadFileHeader());
  ExpectExtent(plain, 45, 50, 0.25, -100, -90, 0.5);
  EXPECT_EQ(1.0, plain.Factor);
  EXPECT_EQ(9999.0, plain.Mask);
  ExpectFlags(plain, 0, 0, 2);

  // The factor is the inverse of the divisor, 1 / 1000. The mask is scaled with it, 9999 * 0.001 =
  // 9.999, so that it still matches the scaled node values.
  CGeoidInfo scaled = HeaderModel(GeoidFileNrcan, header(1000.0, 4));
  ASSERT_TRUE(scaled.ReadFileHeader());
  EXPECT_DOUBLE_EQ(0.001, scaled.Factor);
  EXPECT_DOUBLE_EQ(9.999, scaled.Mask);

  CGeoidInfo two_bytes = HeaderModel(GeoidFileNrcan, header(0.0, 2));
  EXPECT_FALSE(two_bytes.ReadFileHeader());
  ExpectDefaultExtent(two_bytes);
  // The inverse of an infinite divisor would be a factor of 0, which would flatten the whole grid,
  // so the header is refused.
  CGeoidInfo infinite = HeaderModel(GeoidFileNrcan, header(std::numeric_limits<double>::infinity(), 4));
  EXPECT_FALSE(infinite.ReadFileHeader());
}

TEST_F(GeoidLoadingTest, SurferGridSizes) {
  // The file gives x before y, while the definition has y as its first axis. The unequal sizes
  // would expose a mix-up: 3 rows over 50 to 51 and 5 columns over 10 to 12 both give 0.5, but
  // only when each size is paired with its own limits.
  auto header = [](std::int16_t nx, std::int16_t ny) {
    HeaderBytes h;
    h.Add<std::uint32_t>(0x42425344).Add(nx).Add(ny).Add(10.0).Add(12.0).Add(50.0).Add(51.0).Add(-5.0).Add(5.0);
    return h.str();
  };
  CGeoidInfo info = HeaderModel(GeoidFileDsbb, header(5, 3));
  ASSERT_TRUE(info.ReadFileHeader());
  ExpectExtent(info, 50, 51, 0.5, 10, 12, 0.5);
  ExpectFlags(info, 0, 1, 0);

  // The step is the range divided by the size minus one, so a size of 1 in either direction would
  // divide by zero. A negative size is refused as well.
  for (auto [nx, ny] : {std::pair<std::int16_t, std::int16_t>{1, 3}, {3, 1}, {-4, 3}}) {
    CGeoidInfo narrow = HeaderModel(GeoidFileDsbb, header(nx, ny));
    // A value that neither the defaults nor the header would produce, so a refused read that still
    // wrote this step would be noticed.
    narrow.Axis2Step = 0.7;
    EXPECT_FALSE(narrow.ReadFileHeader()) << nx << " x " << ny;
    EXPECT_EQ(0.7, narrow.Axis2Step) << "the second-axis step is kept";
    EXPECT_EQ(-180.0, narrow.Axis2Min);
  }
}

TEST_F(GeoidLoadingTest, GtxByteOrderAndRefusedSizes) {
  // Four doubles and two 32-bit integers, 40 bytes in the byte order of the machine, with rows
  // before columns.
  auto little = [](std::int32_t rows, std::int32_t columns, double south = 10.0) {
    HeaderBytes h;
    h.Add(south).Add(20.0).Add(0.5).Add(0.25).Add(rows).Add(columns);
    return h.str();
  };
  CGeoidInfo info = HeaderModel(GeoidFileGtx, little(3, 5));
  ASSERT_TRUE(info.ReadFileHeader());
  ExpectExtent(info, 10, 11, 0.5, 20, 21, 0.25);
  EXPECT_EQ(0, info.SwappedByteOrder);
  EXPECT_DOUBLE_EQ(-88.8888, info.Mask);

  HeaderBytes big;
  // Read in the wrong order, 3 rows would be 50331648, beyond the limit of 10^7. Implausible sizes
  // like this are what tell the reader to swap.
  big.AddBigEndian(10.0).AddBigEndian(20.0).AddBigEndian(0.5).AddBigEndian(0.25);
  big.AddBigEndian<std::int32_t>(3).AddBigEndian<std::int32_t>(5);
  CGeoidInfo swapped = HeaderModel(GeoidFileGtx, big.str(), "big_vcn.gtx");
  ASSERT_TRUE(swapped.ReadFileHeader());
  ExpectExtent(swapped, 10, 11, 0.5, 20, 21, 0.25);
  EXPECT_EQ(-1, swapped.SwappedByteOrder);
  EXPECT_DOUBLE_EQ(-0.001, swapped.Factor) << "\"vcn\" in the name marks a VERTCON grid";

  struct Refused {
    std::string bytes;
    const char* fault;
  };
  // Each header must fail in both byte orders. 20000000 columns would become an acceptable 2961665
  // when swapped, but the 3 rows then turn into 50331648, so that reading is refused too. The last
  // case cuts one byte off the 40.
  const Refused cases[] = {
      {little(0, 5), "rows 0"},
      {little(3, -2), "negative columns"},
      {little(3, 20000000), "sizes beyond 10^7 (read either way round)"},
      {little(3, 5, std::numeric_limits<double>::quiet_NaN()), "a NaN origin"},
      {little(3, 5).substr(0, 39), "a short header"},
  };
  for (const Refused& c : cases) {
    CGeoidInfo refused = HeaderModel(GeoidFileGtx, c.bytes);
    EXPECT_FALSE(refused.ReadFileHeader()) << c.fault;
    ExpectDefaultExtent(refused);
  }
}

TEST_F(GeoidLoadingTest, LayoutsWithoutAHeaderAndMissingFiles) {
  // A default definition expects no file, so there is nothing to read and the call succeeds. LLH
  // is refused although its file exists, since the layout has no header to take an extent from.
  CGeoidInfo manual;
  EXPECT_TRUE(manual.ReadFileHeader());
  CGeoidInfo llh = HeaderModel(GeoidFileLlh, "1 2 3\n");
  EXPECT_FALSE(llh.ReadFileHeader());
  CGeoidInfo missing;
  missing.FileOption = GeoidFileGtx;
  EXPECT_FALSE(missing.ReadFileHeader()) << "no file name";
  missing.GeoidFile = Backslashed(GeoidFolder() + "/absent.gtx").c_str();
  EXPECT_FALSE(missing.ReadFileHeader());
  ExpectDefaultExtent(missing);
}

// ---- Models computed by a library -----------------------------------------------------

TEST_F(GeoidLoadingTest, LibraryModelsLoadOnlyFromThePluginFolder) {
  InstallPlugin();
  CGeoidInfo info;
  info.FileOption = GeoidFileGeoDll;
  info.GeoidFile = "test_geoid.dll";
  info.MinMaxFunction = "GeoidExtent";
  ASSERT_TRUE(info.ReadFileHeader());
  ExpectExtent(info, 50, 55, 0.5, 5, 10, 0.25);
  ExpectFlags(info, 0, -1, -1);
  EXPECT_EQ(nullptr, GetModuleHandleA("test_geoid.dll")) << "the library is unloaded again";

  // Reset clears the extent copied from the first model. Without it the numbers checked below
  // could be left over from there.
  CGeoidInfo elsewhere = info;
  elsewhere.Reset();
  elsewhere.FileOption = GeoidFileGridDll;
  elsewhere.GeoidFile = "..\\x\\test_geoid.dll";
  elsewhere.MinMaxFunction = "GeoidExtent";
  ASSERT_TRUE(elsewhere.ReadFileHeader()) << "the folder part is dropped: the plug-in folder's file loads";
  ExpectExtent(elsewhere, 50, 55, 0.5, 5, 10, 0.25);

  // The library is found in spite of the capitals, but the function is not. The call still
  // succeeds, sets the flags and keeps the default extent, so success alone does not prove that an
  // extent was read.
  CGeoidInfo no_function;
  no_function.FileOption = GeoidFileLineDll;
  no_function.GeoidFile = "TEST_GEOID.DLL";
  no_function.MinMaxFunction = "NoSuchFunction";
  EXPECT_TRUE(no_function.ReadFileHeader());
  ExpectDefaultExtent(no_function);
  ExpectFlags(no_function, 0, -1, -1);

  // A library that cannot be loaded is a failure, and so is an empty function name, in contrast to
  // the name above that merely does not resolve.
  CGeoidInfo no_library = no_function;
  no_library.GeoidFile = "other_geoid.dll";
  EXPECT_FALSE(no_library.ReadFileHeader());
  CGeoidInfo no_names;
  no_names.FileOption = GeoidFileGeoDll;
  no_names.GeoidFile = "test_geoid.dll";
  EXPECT_FALSE(no_names.ReadFileHeader()) << "an extent function must be named";
}

// ---- Model files -------------------------------------------------------------------------

TEST_F(GeoidLoadingTest, FindModelFileInStandardAndProjectFolders) {
  // An empty file is enough, because the search goes by existence and does not look at the
  // content.
  Touch(GeoidFolder() + "/found.gtx");
  CGeoidInfo info;
  info.GeoidFile = "found.gtx";
  CString file;
  // The argument is input as well as output. Empty, it ends the search even though GeoidFile names
  // a file that exists.
  EXPECT_FALSE(info.FindModelFile(file, nullptr)) << "an empty name";
  // With the default calculation option any text that is not empty will do here: the search uses
  // GeoidFile, and the resolved path replaces the argument.
  file = "anything";
  ASSERT_TRUE(info.FindModelFile(file, nullptr));
  EXPECT_EQ(CString(Backslashed(GeoidFolder() + "/found.gtx").c_str()), file);

  // For this option the name passed in is the one searched for. found.gtx still exists, yet the
  // call fails until model.vkdvom is there, and a failed search leaves the argument as it was.
  info.CalcOption = GeoidCalcTin;
  file = "model.vkdvom";
  EXPECT_FALSE(info.FindModelFile(file, nullptr));
  EXPECT_EQ(CString("model.vkdvom"), file);
  Touch(GeoidFolder() + "/model.vkdvom");
  ASSERT_TRUE(info.FindModelFile(file, nullptr));
  EXPECT_EQ(CString(Backslashed(GeoidFolder() + "/model.vkdvom").c_str()), file);
}

}  // namespace
