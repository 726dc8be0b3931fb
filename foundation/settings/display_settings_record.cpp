// Stored byte forms of the window placement and the display record: every
// field a little-endian 32-bit value at its offset, so the stored values read
// the same on any host.
#include "foundation/settings/display_settings_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zav::settings {
namespace {

constexpr std::size_t kFieldSize = 4;
constexpr std::size_t kPlacementFields = kWindowPlacementSize / kFieldSize;
constexpr std::size_t kRecordFields = kDisplaySettingsRecordSize / kFieldSize;

void PutField(BYTE* out, std::uint32_t value) {
  for (std::size_t i = 0; i < kFieldSize; ++i) out[i] = static_cast<BYTE>(value >> (8 * i));
}

std::uint32_t GetField(const BYTE* in) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kFieldSize; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

// The records as arrays of 32-bit fields; memcpy keeps each field's bits
// (signed values and the float included).
template <typename Record, std::size_t Fields>
std::array<std::uint32_t, Fields> FieldsOf(const Record& record) {
  static_assert(sizeof(Record) == Fields * kFieldSize);
  std::array<std::uint32_t, Fields> fields{};
  std::memcpy(fields.data(), &record, sizeof record);
  return fields;
}

template <typename Record, std::size_t Fields>
void SetFields(Record& record, const std::array<std::uint32_t, Fields>& fields) {
  static_assert(sizeof(Record) == Fields * kFieldSize);
  std::memcpy(&record, fields.data(), sizeof record);
}

template <typename Record, std::size_t Fields>
std::array<BYTE, Fields * kFieldSize> Encode(const Record& record) {
  const auto fields = FieldsOf<Record, Fields>(record);
  std::array<BYTE, Fields * kFieldSize> bytes{};
  for (std::size_t i = 0; i < Fields; ++i) PutField(bytes.data() + i * kFieldSize, fields[i]);
  return bytes;
}

// Reads like a raw copy of the stored bytes over the record: the first
// min(count, size) bytes are replaced, the rest keeps its value.
template <typename Record, std::size_t Fields>
void Decode(const BYTE* bytes, std::size_t count, Record& record) {
  auto stored = Encode<Record, Fields>(record);
  if (bytes != nullptr) std::memcpy(stored.data(), bytes, std::min(count, stored.size()));
  std::array<std::uint32_t, Fields> fields{};
  for (std::size_t i = 0; i < Fields; ++i) fields[i] = GetField(stored.data() + i * kFieldSize);
  SetFields<Record, Fields>(record, fields);
}

}  // namespace

WindowPlacementBytes ToStoredBytes(WINDOWPLACEMENT record) {
  record.length = kWindowPlacementSize;
  return Encode<WINDOWPLACEMENT, kPlacementFields>(record);
}

void FromStoredBytes(const BYTE* bytes, std::size_t count, WINDOWPLACEMENT& record) {
  record.length = kWindowPlacementSize;
  Decode<WINDOWPLACEMENT, kPlacementFields>(bytes, count, record);
}

DisplaySettingsBytes ToStoredBytes(DisplaySettingsRecord record) {
  record.windowPlacement.length = kWindowPlacementSize;
  return Encode<DisplaySettingsRecord, kRecordFields>(record);
}

void FromStoredBytes(const BYTE* bytes, std::size_t count, DisplaySettingsRecord& record) {
  record.windowPlacement.length = kWindowPlacementSize;
  Decode<DisplaySettingsRecord, kRecordFields>(bytes, count, record);
}

}  // namespace Zav::settings
