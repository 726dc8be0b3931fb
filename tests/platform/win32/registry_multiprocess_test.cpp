// The registry between real processes: concurrent writers of different
// values in one key both keep their values, a change is seen by the other
// process's next call, and a key deleted elsewhere invalidates old handles.
#include "platform/win32/registry.h"

#include "tests/platform/win32/registry_test_folder.h"
#include "tests/support/helper_process.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

// The parent tests and both helpers use this one path, so with the same registry folder they all
// work on the same key.
constexpr const char* kKey = "Software\\ZAV\\Shared\\Settings";
// Each writer stores the numbers 0 to 39, so two writers must leave 80 values in the key.
constexpr int kValuesPerWriter = 40;

// Opens the key if it is already there, so callers can repeat the call. Any failure comes back as
// null and the error code is dropped.
HKEY create_key(const char* path) {
  HKEY key = nullptr;
  const LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

LONG write_dword(HKEY key, const std::string& name, DWORD value) {
  return RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The size passed in is 4, so a longer stored value would give ERROR_MORE_DATA instead of
// overrunning the variable. The stored type is not checked.
LONG read_dword(HKEY key, const std::string& name, DWORD& value) {
  DWORD size = sizeof value;
  return RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
}

// args: registry folder, writer tag. Waits for "go", then writes its own
// values "<tag>-<n>" = n, creating and re-opening the key each time as
// separate settings objects would.
ZAV_TEST_HELPER(registry_writer) {
  ::setenv(Zav::platform::kRegistryFolderVariable, args.at(0).c_str(), 1);
  // Sent only once the folder variable is set. The parent collects this line from both writers
  // before it releases either, so a slow process start does not put one writer's whole run before
  // the other's.
  zav_test::HelperSay("ready");
  // The exit codes 2, 3 and 4 tell the parent which step failed: the signal, the key or the write.
  if (zav_test::HelperHear() != "go") return 2;
  for (int n = 0; n < kValuesPerWriter; ++n) {
    HKEY key = create_key(kKey);
    if (!key) return 3;
    const LONG rc = write_dword(key, args.at(1) + "-" + std::to_string(n), static_cast<DWORD>(n));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return 4;
  }
  return 0;
}

// args: registry folder. Answers commands: "read NAME" prints the value or
// "missing"; "write NAME N" writes it; "open" keeps a handle of kKey;
// "query-open NAME" queries through that handle and prints the code.
ZAV_TEST_HELPER(registry_peer) {
  ::setenv(Zav::platform::kRegistryFolderVariable, args.at(0).c_str(), 1);
  HKEY held = nullptr;
  zav_test::HelperSay("ready");
  while (true) {
    const std::string line = zav_test::HelperHear();
    if (line.empty() || line == "quit") break;
    const auto space = line.find(' ');
    const std::string command = line.substr(0, space);
    // Only the first space splits the line. "write ShowUnitLabel 7" leaves "ShowUnitLabel 7" here,
    // which the write branch cuts once more into name and number.
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (command == "read") {
      HKEY key = create_key(kKey);
      DWORD value = 0;
      const LONG rc = key ? read_dword(key, rest, value) : ERROR_FILE_NOT_FOUND;
      RegCloseKey(key);
      zav_test::HelperSay(rc == ERROR_SUCCESS ? std::to_string(value) : "missing");
    } else if (command == "write") {
      const auto cut = rest.find(' ');
      HKEY key = create_key(kKey);
      const LONG rc = write_dword(key, rest.substr(0, cut), static_cast<DWORD>(std::stoul(rest.substr(cut + 1))));
      RegCloseKey(key);
      zav_test::HelperSay(std::to_string(rc));
    } else if (command == "open") {
      held = create_key(kKey);
      zav_test::HelperSay(held ? "0" : "failed");
    } else if (command == "query-open") {
      DWORD value = 0;
      // Answers with the return code and not the value, so that the parent can tell
      // ERROR_KEY_DELETED from other failures.
      zav_test::HelperSay(std::to_string(read_dword(held, rest, value)));
    }
  }
  // Still null if no "open" came. RegCloseKey then returns ERROR_INVALID_HANDLE, which is ignored.
  RegCloseKey(held);
  return 0;
}

class RegistryProcessesTest : public zav_test::RegistryFolderTest {};

TEST_F(RegistryProcessesTest, ConcurrentWritersOfDifferentValuesBothKeepThem) {
  zav_test::HelperProcess first("registry_writer", {folder(), "first"});
  zav_test::HelperProcess second("registry_writer", {folder(), "second"});
  ASSERT_TRUE(first.WaitForLine("ready"));
  ASSERT_TRUE(second.WaitForLine("ready"));
  first.Send("go");
  second.Send("go");
  // Both writers must have ended before the key is counted, otherwise values could still be on
  // their way.
  ASSERT_EQ(0, first.Wait());
  ASSERT_EQ(0, second.Wait());

  HKEY key = create_key(kKey);
  ASSERT_NE(nullptr, key);
  DWORD values = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                            nullptr, nullptr, nullptr, nullptr));
  // A writer that saved an outdated copy of the key over the other's work would make this fewer
  // than 80.
  EXPECT_EQ(2u * kValuesPerWriter, values);
  for (const char* tag : {"first", "second"}) {
    for (int n = 0; n < kValuesPerWriter; ++n) {
      const std::string name = std::string(tag) + "-" + std::to_string(n);
      // Lies outside 0 to 39, so a read that stores nothing cannot pass for a correct value.
      DWORD value = 0xFFFFFFFF;
      EXPECT_EQ(ERROR_SUCCESS, read_dword(key, name, value)) << name;
      EXPECT_EQ(static_cast<DWORD>(n), value) << name;
    }
  }
  RegCloseKey(key);
}

TEST_F(RegistryProcessesTest, AChangeIsSeenByTheOtherProcessesNextCall) {
  // This handle stays open for the whole test, so the later reads of the peer's writes go through
  // a handle older than those writes.
  HKEY key = create_key(kKey);
  ASSERT_NE(nullptr, key);
  ASSERT_EQ(ERROR_SUCCESS, write_dword(key, "CenterDepthLabel", 1));

  zav_test::HelperProcess peer("registry_peer", {folder()});
  ASSERT_TRUE(peer.WaitForLine("ready"));
  peer.Send("read CenterDepthLabel");
  EXPECT_EQ("1", peer.ReadLine().value_or("timeout"));

  // Rewrites of the same size, back to back: each must be seen.
  for (DWORD value : {2u, 3u, 4u}) {
    ASSERT_EQ(ERROR_SUCCESS, write_dword(key, "CenterDepthLabel", value));
    peer.Send("read CenterDepthLabel");
    EXPECT_EQ(std::to_string(value), peer.ReadLine().value_or("timeout"));
  }

  for (DWORD value : {7u, 8u}) {
    peer.Send("write ShowUnitLabel " + std::to_string(value));
    // The peer answers after its write has returned, so the read below cannot run too early.
    ASSERT_EQ("0", peer.ReadLine().value_or("timeout"));
    DWORD seen = 0;
    EXPECT_EQ(ERROR_SUCCESS, read_dword(key, "ShowUnitLabel", seen));
    EXPECT_EQ(value, seen);
  }
  peer.Send("quit");
  EXPECT_EQ(0, peer.Wait());
  RegCloseKey(key);
}

TEST_F(RegistryProcessesTest, AKeyDeletedByAnotherProcessInvalidatesOldHandles) {
  HKEY key = create_key(kKey);
  ASSERT_NE(nullptr, key);
  ASSERT_EQ(ERROR_SUCCESS, write_dword(key, "v", 1));

  zav_test::HelperProcess peer("registry_peer", {folder()});
  ASSERT_TRUE(peer.WaitForLine("ready"));
  peer.Send("open");
  ASSERT_EQ("0", peer.ReadLine().value_or("timeout"));
  // Shows that the held handle works before the deletion, so the later error can only come from
  // the deletion.
  peer.Send("query-open v");
  EXPECT_EQ("0", peer.ReadLine().value_or("timeout"));

  // Done while both processes still have the key open: open handles do not prevent deletion.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, kKey));
  peer.Send("query-open v");
  EXPECT_EQ(std::to_string(ERROR_KEY_DELETED), peer.ReadLine().value_or("timeout"));
  peer.Send("quit");
  EXPECT_EQ(0, peer.Wait());
  RegCloseKey(key);
}

}  // namespace
