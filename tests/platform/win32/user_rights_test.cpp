// The rights questions answer what the system says of this process: the
// effective user id and the permitted capability set in /proc.
#include "platform/win32/user_rights.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

TEST(UserRights, SuperuserIsTheEffectiveUserIdZero) {
  EXPECT_EQ(::geteuid() == 0, Zav::platform::IsEffectiveSuperuser());
}

TEST(UserRights, SystemTimeCapabilityIsReadFromThePermittedSet) {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::uint64_t permitted = 0;
  bool found = false;
  while (std::getline(status, line)) {
    if (line.rfind("CapPrm:", 0) == 0) {
      permitted = std::stoull(line.substr(7), nullptr, 16);
      found = true;
    }
  }
  ASSERT_TRUE(found);
  constexpr int kCapSysTime = 25;
  EXPECT_EQ(((permitted >> kCapSysTime) & 1u) != 0, Zav::platform::HasSystemTimeCapability());
}

}  // namespace
