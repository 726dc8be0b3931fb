// What the running process may do beyond an ordinary user's rights, as the
// Windows token questions ask it: whether it acts as the administrator and
// whether it may set the system clock. Linux has no tokens; the answers come
// from the effective user id and the process's capabilities.
#pragma once

namespace Zav::platform {

// True when the process's effective user is the superuser (uid 0), the
// counterpart of membership in the Administrators group.
bool IsEffectiveSuperuser();

// True when CAP_SYS_TIME is in the process's permitted capability set, in
// effect or not, as a privilege listed in a token counts whether enabled or
// not. False when the capabilities cannot be read.
bool HasSystemTimeCapability();

}  // namespace Zav::platform
