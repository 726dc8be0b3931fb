// Whole key trees of the registry: deleting a key with everything below it
// (the registry itself deletes only leaf keys) and copying a key's values and
// sub-keys into a new key.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/registry.h"

// Deletes root\subKey with all its sub-keys and values. Returns 0, or a Win32
// error code: ERROR_BADKEY (1010) for a null or empty subKey (nothing
// deleted); the open's code when the key does not open (2 when it is missing;
// 5 when the hive refuses deletion); the first failing enumeration or deletion
// otherwise (what was deleted before it stays deleted).
LONG DeleteKeyTree(HKEY root, const char* subKey);

// Copies the values and sub-keys of `source` into destinationParent\name,
// which is created when missing (values of the same name are overwritten).
// When source and destinationParent are the same handle, the child `name`
// (compared ignoring case) is skipped, so a key copies into its own child
// without copying the copy. Returns 0, or the first failure's Win32 code: the
// create's or a value write's code; ERROR_MORE_DATA (234) when a value's name
// is longer than 260 characters or its data keeps growing between three
// reads; any other enumeration or open error. What was copied before a
// failure stays.
LONG CopyKeyTree(HKEY source, HKEY destinationParent, const CString& name);
