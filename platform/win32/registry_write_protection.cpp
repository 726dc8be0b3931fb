// The write-protection switches: one flag per predefined root, compared with
// the hive file a request works on.
#include "platform/win32/registry_write_protection.h"

#include <atomic>

namespace Zav::platform {
namespace {

struct ProtectedRoot {
  HKEY root;
  std::atomic<bool> on{false};
};

ProtectedRoot* protected_roots() {
  static ProtectedRoot roots[] = {
      {HKEY_CLASSES_ROOT}, {HKEY_CURRENT_USER}, {HKEY_LOCAL_MACHINE}, {HKEY_USERS}};
  return roots;
}

constexpr int kRootCount = 4;

}  // namespace

void set_registry_root_write_protected(HKEY root, bool write_protected) {
  ProtectedRoot* roots = protected_roots();
  for (int i = 0; i < kRootCount; ++i) {
    if (roots[i].root == root) roots[i].on.store(write_protected);
  }
}

bool registry_access_refused(const std::string& hive_file, REGSAM access) {
  if ((access & kRegistryWriteRights) == 0 || hive_file.empty()) return false;
  ProtectedRoot* roots = protected_roots();
  for (int i = 0; i < kRootCount; ++i) {
    if (roots[i].on.load() && registry_hive_file(roots[i].root) == hive_file) return true;
  }
  return false;
}

}  // namespace Zav::platform
