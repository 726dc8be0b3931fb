// The administrator questions answer as the system sees this process: the
// superuser is the administrator, and reading the superuser's own folder is
// granted to it (and, where the folder keeps its usual mode, to nobody else).
#include "foundation/files/administrator_rights.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(AdministratorRights, AnswersFollowTheEffectiveUser) {
  EXPECT_EQ(::geteuid() == 0, IsUserAdministrator());
  if (::access("/root", F_OK) != 0) GTEST_SKIP() << "no /root on this system";
  EXPECT_EQ(::faccessat(AT_FDCWD, "/root", R_OK, AT_EACCESS) == 0, IsAdministratorByAccessCheck());
  if (::geteuid() == 0) {
    EXPECT_TRUE(IsAdministratorByAccessCheck());
  }
}

}  // namespace
