// What the header tests share: a settings buffer whose tables the table
// writer fills and a reader's handle reads, and record data of the sizes the
// ids require.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/ipc/ipc_buffer.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_record_ids.h"
#include "tests/survey_config/support/record_bytes.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace zav_test {

// Record data of the id's fixed size, with `value` as int32 at byte 0.
inline Bytes HdrData(int id, std::int32_t value = 0) {
  return RecordBytes(static_cast<std::size_t>(GetHdrRecordSize(id))).Int32(0, value).bytes();
}

// Record 139 with the float `seconds`, record 153 with the factor at byte 40.
inline Bytes UtcToGpsData(float seconds) { return RecordBytes(4).Float(0, seconds).bytes(); }
inline Bytes SurveyUnitData(double factor) {
  return RecordBytes(48).Text(0, "Metre").Double(40, factor).bytes();
}

class HdrTableFixture : public ::testing::Test {
 protected:
  HdrTableFixture() : name_(ShortBufferName()), writer_(name_), reader_(CString(name_.c_str()), 0) {}
  ~HdrTableFixture() override {
    if (reader_.IsLocked()) reader_.Unlock();
  }

  // A table holding `bytes` as its data with `count` as its record count.
  int StreamTable(const Bytes& bytes, std::uint32_t count) {
    const int table = writer_.AddTable(3, 0, 1);
    writer_.WriteRaw(table, bytes.data(), static_cast<std::uint32_t>(bytes.size()), count);
    return table;
  }

  // The table's raw data as a reader sees it.
  Bytes TableBytes(int table) {
    EXPECT_TRUE(reader_.Lock());
    Bytes bytes(reader_.GetTableSize(table));
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done,
              reader_.ReadTableBytes(table, 0, bytes.data(), static_cast<UINT>(bytes.size())));
    reader_.Unlock();
    return bytes;
  }

  void Read(CHdrList& list, int table) {
    ASSERT_TRUE(reader_.Lock());
    EXPECT_TRUE(list.ReadFromSharedMemory(reader_, table));
    reader_.Unlock();
  }

  std::string name_;
  Zav::tools::TableWriter writer_;
  CIpcBuffer reader_;
};

}  // namespace zav_test
