// The effective user id and the permitted capabilities, read with the plain
// system calls (no libcap).
#include "platform/win32/user_rights.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Zav::platform {

bool IsEffectiveSuperuser() { return ::geteuid() == 0; }

bool HasSystemTimeCapability() {
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  static_assert(CAP_SYS_TIME < 32, "CAP_SYS_TIME lies in the first word");
  return (data[0].permitted & (1u << CAP_SYS_TIME)) != 0;
}

}  // namespace Zav::platform
