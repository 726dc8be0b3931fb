// Accelerator tables: HACCEL handles over lists of key-to-command entries,
// made from the program's RT_ACCELERATOR resources or from an ACCEL array.
// Translating a key message into WM_COMMAND (TranslateAccelerator) lives with
// the message queue, which can send it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/types.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

#ifndef RT_ACCELERATOR
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#endif

#ifndef FVIRTKEY
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
#endif

// One entry as programs pass it (6 bytes in memory, as on Windows).
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

namespace Zav::platform {

// One entry as a resource stores it: WORD flags (0x80 on the last entry),
// WORD key, WORD command, WORD padding.
#pragma pack(push, 1)
struct AcceleratorResourceEntry {
  WORD flags;
  WORD key;
  WORD command;
  WORD padding;
};
#pragma pack(pop)
static_assert(sizeof(AcceleratorResourceEntry) == 8, "an accelerator resource entry is four WORDs");

inline constexpr WORD kAcceleratorLastEntry = 0x80;

// The entries of a table; false for a stale handle (ERROR_INVALID_HANDLE).
bool AcceleratorEntries(HACCEL table, std::vector<ACCEL>& entries);

}  // namespace Zav::platform

// The table of the RT_ACCELERATOR resource `name`. The resource is read within
// its size: null with ERROR_INVALID_DATA when it is not a whole number of
// entries or its last entry lacks the 0x80 end flag (entries after the flagged
// one are ignored); errors of FindResource otherwise.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
inline HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) { return LoadAcceleratorsA(instance, name); }
// A table of `count` entries (count > 0).
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
inline HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  return CreateAcceleratorTableA(entries, count);
}
// FALSE with ERROR_INVALID_HANDLE for a stale handle.
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to `count` entries; with a null array the number of entries.
int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);
