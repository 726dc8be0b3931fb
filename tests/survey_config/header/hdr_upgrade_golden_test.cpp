// Golden images of every record conversion of the header upgrade pass: one
// old record with a distinct byte in every field (texts of maximal length,
// counts at their limits) against the new record written out from the field
// map. A wrong offset, width or kind in a map shows as the first differing byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/suite/unit_library.h"
#include "survey_config/types/observation_type_properties.h"
#include "tests/survey_config/header/hdr_upgrade_golden_images.h"
#include "tests/survey_config/header/hdr_upgrade_support.h"

namespace zav_test {
namespace {

constexpr char kSensorName[] = "Motion sensor of the port side";

Bytes VariableNode(std::int32_t number, std::int32_t object, float x, float y, float z) {
  return RecordBytes(56).Int32(4, number).Int32(28, object).Float(32, x).Float(36, y).Float(40, z).Float(0, 0.0F);
}

// Records a case needs beside its old record.
void AddCompanions(const std::string& name, CHdrList& list) {
  const std::int32_t key0 = 0x04030201;  // the pattern's ints at 0 and 4
  const std::int32_t key4 = 0x08070605;
  if (name == "FixedNode63To204") {
    list.AddRecord(142, 12, RecordBytes(12).Int32(0, 9).Float(4, 2.25F).data(), -1);
  } else if (name == "UsblSystem37To202") {
    list.AddRecord(201, 56, VariableNode(4321, 6, 0, 0, 0).data(), -1);
  } else if (name == "UsblSystem38To195") {
    list.AddRecord(201, 56, VariableNode(4322, 6, 1, 2, 3).data(), -1);
  } else if (name == "Singlebeam34To219" || name == "Singlebeam183To219") {
    list.AddRecord(201, 56, VariableNode(4323, 6, 1, 2, 3).data(), -1);
  } else if (name == "Attitude40To226" || name == "Attitude196To226") {
    list.AddRecord(154, 12, RecordBytes(12).Int32(0, key0).Int32(4, key4).Int32(8, 77).data(), -1);
    list.AddRecord(41, 84, RecordBytes(84).Int32(0, key0).Int32(4, key4).Text(8, "an earlier name").data(), -1);
    list.AddRecord(41, 84, RecordBytes(84).Int32(0, key0).Int32(4, key4 + 1).Text(8, "another sensor").data(), -1);
    list.AddRecord(41, 84, RecordBytes(84).Int32(0, key0).Int32(4, key4).Text(8, kSensorName).data(), -1);
  } else if (name == "Lambert19To21") {
    list.AddRecord(16, 80, RecordBytes(80).Int32(0, 12).data(), -1);
  } else if (name == "Lambert19To20") {
    list.AddRecord(16, 80, RecordBytes(80).Int32(0, 13).data(), -1);
  }
}

// Values of the new record that other tables give: the default standard
// deviations D(t, q) (quantity 0 metres, 25 the survey unit).
void PutComputedValues(const std::string& name, Bytes& image) {
  auto put = [&image](std::size_t offset, float value) { std::memcpy(image.data() + offset, &value, 4); };
  auto d = [](int type, int quantity) { return GetDefaultStdDevInUnit(type, quantity, 0.0F); };
  if (name == "VariableNode64To201") {
    put(44, d(37, 25)), put(48, d(38, 25)), put(52, d(39, 25));
  } else if (name == "DgpsSource76To200") {
    put(84, d(33, 0));
  } else if (name == "Gnss73To205" || name == "Gnss164To205" || name == "Gnss181To205") {
    put(604, d(30, 25)), put(608, d(31, 25)), put(612, d(32, 25));
  } else if (name == "Gnss73To258") {
    put(620, d(30, 0)), put(624, d(31, 0)), put(628, d(32, 0));
  }
}

class UpgradeGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(UpgradeGolden, NewRecordIsTheImageOfTheFieldMap) {
  const GoldenCase& golden = GetParam();
  const std::string name = golden.name;
  // 205 -> 258 turns survey-unit deviations into metres: the unit is feet.
  Zav::suite::ScopedUnitState unit(name == "Gnss205To258" ? kUnitFoot : kUnitMeter);
  OwnedHdrList list;
  AddCompanions(name, list);
  Bytes old = Ramp(static_cast<std::size_t>(GetHdrRecordSize(golden.old_id)));
  for (const auto& [offset, hex] : golden.old_values) {
    const Bytes value = FromHex(hex);
    std::copy(value.begin(), value.end(), old.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  list.AddRecord(golden.old_id, static_cast<int>(old.size()), old.data(), -1);

  (list.*golden.step)();

  EXPECT_EQ(list.CountRecords(golden.old_id), 0);
  ASSERT_EQ(list.CountRecords(golden.new_id), 1);
  Bytes image = Image(static_cast<std::size_t>(GetHdrRecordSize(golden.new_id)), golden.image);
  PutComputedValues(name, image);
  EXPECT_TRUE(SameBytes(RecordData(list, golden.new_id), image));
  EXPECT_EQ(list.FindEntry(golden.new_id, 1)->EventIndex, -1);
}

INSTANTIATE_TEST_SUITE_P(EveryConversion, UpgradeGolden, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// The three free converters fill the caller's block as their steps do.
TEST(UpgradeConverters, FreeConvertersMatchTheirSteps) {
  Zav::suite::ScopedUnitState unit(kUnitFoot);
  for (const GoldenCase& golden : GoldenCases()) {
    const std::string name = golden.name;
    void (*convert)(const void*, void*) = nullptr;
    if (name == "Gnss73To258") convert = ConvertGnssPosition73;
    if (name == "Gnss205To258") convert = ConvertGnssPosition205;
    if (name == "Usbl128To260") convert = ConvertUsblRecord;
    if (convert == nullptr) continue;
    Bytes old = Ramp(static_cast<std::size_t>(GetHdrRecordSize(golden.old_id)));
    for (const auto& [offset, hex] : golden.old_values) {
      const Bytes value = FromHex(hex);
      std::copy(value.begin(), value.end(), old.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    Bytes block(static_cast<std::size_t>(GetHdrRecordSize(golden.new_id)), 0);
    convert(old.data(), block.data());
    Bytes image = Image(block.size(), golden.image);
    PutComputedValues(name, image);
    // The layout flag: the step's activation rule sets it, the converters
    // give -1 for a 73 and 0 for a 205 and 260.
    const std::int32_t flag = name == "Gnss73To258" ? -1 : 0;
    std::memcpy(image.data(), &flag, 4);
    EXPECT_TRUE(SameBytes(block, image)) << name;
  }
}

}  // namespace
}  // namespace zav_test
