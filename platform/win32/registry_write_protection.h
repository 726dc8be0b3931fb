// A switch that makes a predefined root's hive refuse write access, as
// HKEY_LOCAL_MACHINE does on Windows for a user without administrative
// rights. Off for every root unless a test or a program turns it on; the
// registry calls consult it when a key is opened or created.
#pragma once

#include "platform/win32/registry.h"

#include <string>

namespace Zav::platform {

// Rights that change a key (values, sub-keys, deletion, security).
inline constexpr REGSAM kRegistryWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | 0x0020 /* KEY_CREATE_LINK */ |
                                               DELETE | 0x00040000 /* WRITE_DAC */ | 0x00080000 /* WRITE_OWNER */;

// While on for `root` (a predefined root), RegCreateKeyExA and RegOpenKeyExA
// answer ERROR_ACCESS_DENIED to any request for a key of that root's hive
// that asks for one of kRegistryWriteRights; requests for reading are served
// as before. The hive is the one the root resolves to at the time of each
// request (so it follows ZAV_REGISTRY_DIR). Safe from any thread.
void set_registry_root_write_protected(HKEY root, bool write_protected);

// Whether a request for `access` on a key of the hive kept in `hive_file`
// must be refused under the switches above.
bool registry_access_refused(const std::string& hive_file, REGSAM access);

}  // namespace Zav::platform
