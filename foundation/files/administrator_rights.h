// Whether the program runs with the administrator's rights, asked three ways
// as the older code asks them. Linux mapping: the administrator is the
// superuser (effective user id 0), the clock-setting right is the CAP_SYS_TIME
// capability, and the access check asks whether the process may read a
// folder that only the administrator may read.
#pragma once

// True when the process's effective user is the superuser, the counterpart of
// a token in the Administrators group. Declared to throw the system's error
// code (a DWORD) when the question cannot be asked; here it always can.
bool IsUserAdministrator();

// True when the process may set the system time (CAP_SYS_TIME in its
// permitted capabilities, in effect or not); false when they cannot be read.
bool HasSystemTimePrivileges();

// True when the process would be granted read access to the superuser's own
// folder (kAdministratorOnlyFolder, which only the superuser may read), by the
// system's access check of the effective user and groups; false on any
// failure, also when the folder does not exist.
inline constexpr const char* kAdministratorOnlyFolder = "\\root";
bool IsAdministratorByAccessCheck();
