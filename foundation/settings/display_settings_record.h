// The records a settings store keeps as one binary value: the window placement
// (44 bytes) and the display record (64 bytes: a window placement and five
// 32-bit values of its owner), with their stored byte forms. Both stores use
// these forms, so the rule that the placement's length field reads 44 after
// every write and every read lives here.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

#include <array>
#include <cstddef>

// The display record. The display's main frame owns the meaning of the five
// values after the placement: tool-bar and status-bar visibility (0 or 1),
// menu-and-title switch, always-on-top switch and refresh rate.
struct DisplaySettingsRecord {
  WINDOWPLACEMENT windowPlacement;
  int toolBarVisible;
  int statusBarVisible;
  int menuAndTitle;
  int alwaysOnTop;
  float refreshRate;
};
static_assert(sizeof(DisplaySettingsRecord) == 64, "the display record is sixteen 32-bit fields");

namespace Zav::settings {

inline constexpr UINT kWindowPlacementSize = 44;
inline constexpr UINT kDisplaySettingsRecordSize = 64;

using WindowPlacementBytes = std::array<BYTE, kWindowPlacementSize>;
using DisplaySettingsBytes = std::array<BYTE, kDisplaySettingsRecordSize>;

// The stored form of a placement: its eleven fields little-endian, the length
// field set to 44 whatever the record held.
WindowPlacementBytes ToStoredBytes(WINDOWPLACEMENT record);

// Fills `record` from a stored value: its length field is set to 44 first,
// then the first min(count, 44) bytes of `bytes` are copied over the record's
// stored form (a shorter value leaves the remaining bytes as they were). A
// null `bytes` copies nothing.
void FromStoredBytes(const BYTE* bytes, std::size_t count, WINDOWPLACEMENT& record);

// The same for the display record: 64 bytes, the length field of its
// placement set to 44.
DisplaySettingsBytes ToStoredBytes(DisplaySettingsRecord record);
void FromStoredBytes(const BYTE* bytes, std::size_t count, DisplaySettingsRecord& record);

}  // namespace Zav::settings
