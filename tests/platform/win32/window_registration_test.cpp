// Registered window messages, virtual-key state and accelerator tables.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/accelerator_table.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/registered_messages.h"

// Checks registered message ids, per-thread key state and accelerator tables through the Win32
// calls a program would make. The key and table tests first set up the platform layer through
// Zav::platform functions, then look at the result with GetKeyState or LoadAcceleratorsA.
// Accelerator resources are built as raw bytes by AcceleratorBytes and registered under integer
// ids, which differ from test to test.
TEST(RegisterWindowMessage, SameTextAnyAsciiCaseGivesOneIdInRange) {
  const UINT id = RegisterWindowMessageA("_ZAVMESSAGE_PS");
  EXPECT_GE(id, 0xC000u);
  EXPECT_LE(id, 0xFFFFu);
  EXPECT_EQ(id, RegisterWindowMessageA("_ZAVMESSAGE_PS"));
  EXPECT_EQ(id, RegisterWindowMessageA("_zavmessage_ps"));
  EXPECT_EQ(id, RegisterWindowMessageW(L"_ZavMessage_PS"));
  const UINT other = RegisterWindowMessageA("RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CRangeSlider");
  EXPECT_NE(id, other);
  EXPECT_GE(other, 0xC000u);
}

TEST(RegisterWindowMessage, EmptyOrNullNameFails) {
  EXPECT_EQ(0u, RegisterWindowMessageA(""));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(0u, RegisterWindowMessageA(nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(KeyState, FollowsTheStateSetForThisThread) {
  // Key state left on this thread by an earlier test would make the first check fail.
  Zav::platform::ResetKeyState();
  // A held key sets the top bit of the returned SHORT, so down reads as negative and up as zero or
  // more.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  Zav::platform::SetKeyState(VK_LCONTROL, true);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0) << "the left key also sets the combined one";
  EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
  // Up but toggled on: only the lowest bit is set, so the value is exactly 1.
  Zav::platform::SetKeyState(VK_CAPITAL, false, true);
  EXPECT_EQ(1, GetKeyState(VK_CAPITAL));
  Zav::platform::ResetKeyState();
  EXPECT_EQ(0, GetKeyState(VK_CONTROL));
  // Virtual-key codes fit in one byte, so -1 and 4000 name no key and must read as 0.
  EXPECT_EQ(0, GetKeyState(-1));
  EXPECT_EQ(0, GetKeyState(4000));
}

namespace {

// Lays the entries end to end in a zeroed buffer, as a resource holds them.
std::vector<BYTE> AcceleratorBytes(std::initializer_list<Zav::platform::AcceleratorResourceEntry> entries) {
  std::vector<BYTE> bytes(entries.size() * sizeof(Zav::platform::AcceleratorResourceEntry));
  std::size_t at = 0;
  for (const auto& entry : entries) {
    std::memcpy(bytes.data() + at, &entry, sizeof entry);
    at += sizeof entry;
  }
  return bytes;
}

}  // namespace

TEST(AcceleratorTable, LoadsEntriesUpToTheEndFlagWithinTheResource) {
  // 0x80 is the flag that ends the table, so it stands on the last entry only.
  const auto bytes = AcceleratorBytes({{FVIRTKEY | FCONTROL, 'A', 49015, 0},
                                       {FVIRTKEY | FALT | 0x80, VK_RETURN, 32772, 0}});
  Zav::platform::RegisterProgramResource(RT_ACCELERATOR, MAKEINTRESOURCEA(3201), bytes.data(),
                                         static_cast<DWORD>(bytes.size()));
  HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(3201));
  ASSERT_NE(nullptr, table);
  ACCEL entries[4] = {};
  // A null destination asks for the number of entries; the next call has room for 4 and still
  // reports the 2 it copied.
  ASSERT_EQ(2, CopyAcceleratorTableA(table, nullptr, 0));
  ASSERT_EQ(2, CopyAcceleratorTableA(table, entries, 4));
  EXPECT_EQ(FVIRTKEY | FALT, entries[1].fVirt) << "the end flag is not part of the entry";
  EXPECT_EQ(32772, entries[1].cmd);
  ASSERT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(AcceleratorTable, ShortOrUnendedResourcesFail) {
  const auto whole = AcceleratorBytes({{FVIRTKEY | 0x80, VK_F1, 1, 0}});
  const auto unended = AcceleratorBytes({{FVIRTKEY, VK_F1, 1, 0}, {FVIRTKEY, VK_F2, 2, 0}});
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  // The first case has its end flag but lacks a byte of the entry; the second has whole entries
  // and no flag.
  const Case cases[] = {
      {"one byte short", std::vector<BYTE>(whole.begin(), whole.end() - 1)},
      {"no entry ends the table", unended},
  };
  // Each case takes a fresh id, 3210 then 3211, so a load cannot find the bytes of the case
  // before.
  WORD id = 3210;
  for (const Case& c : cases) {
    Zav::platform::RegisterProgramResource(RT_ACCELERATOR, MAKEINTRESOURCEA(id), c.bytes.data(),
                                           static_cast<DWORD>(c.bytes.size()));
    EXPECT_EQ(nullptr, LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(id))) << c.what;
    ++id;
  }
}
