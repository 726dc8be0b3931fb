// What the lookup tests share: a header list that frees its records, records
// built by offset with the shared record builder, and system definitions of a
// given type and keys.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/lists/sys_def.h"
#include "tests/survey_config/support/record_bytes.h"

namespace zav_test {

class LookupList : public CHdrList {
 public:
  ~LookupList() override { DeleteAll(); }
  // Appends the record (its bytes as data, Size their length); returns its data.
  std::uint8_t* Add(int id, const RecordBytes& record, int event_index = -1) {
    return static_cast<std::uint8_t*>(
        AddRecord(id, static_cast<int>(record.size()), record.data(), event_index));
  }
  // A record of the id's fixed size with int32 values at the offsets given.
  std::uint8_t* AddInts(int id, std::initializer_list<std::pair<std::size_t, std::int32_t>> fields,
                        int event_index = -1) {
    RecordBytes record(static_cast<std::size_t>(GetHdrRecordSize(id)));
    for (const auto& [offset, value] : fields) record.Int32(offset, value);
    return Add(id, record, event_index);
  }
};

inline std::int32_t IntAt(const void* data, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(data) + offset, sizeof value);
  return value;
}

inline sSysDef SystemOf(int type, int id, int key1 = 0, int key2 = 0, int key3 = 0) {
  sSysDef system{};
  system.Type = type;
  system.Id = id;
  system.HdrKey1 = key1;
  system.HdrKey2 = key2;
  system.HdrKey3 = key3;
  return system;
}

}  // namespace zav_test
