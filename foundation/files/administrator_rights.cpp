// The administrator questions over the platform's user rights and access check.
#include "foundation/files/administrator_rights.h"

#include "platform/win32/file_access_check.h"
#include "platform/win32/user_rights.h"

bool IsUserAdministrator() { return Zav::platform::IsEffectiveSuperuser(); }

bool HasSystemTimePrivileges() { return Zav::platform::HasSystemTimeCapability(); }

bool IsAdministratorByAccessCheck() {
  return Zav::platform::CheckFileAccess(kAdministratorOnlyFolder, FILE_READ_DATA);
}
