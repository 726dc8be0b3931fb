// COM start-up and shut-down for a thread. The platform's DOM and VARIANTs are
// plain in-process objects with no apartments, so these only answer as COM
// would on its first initialisation; callers keep their Windows shape.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#ifndef COINIT_APARTMENTTHREADED
#define COINIT_APARTMENTTHREADED 0x2
#endif
#ifndef COINIT_MULTITHREADED
#define COINIT_MULTITHREADED 0x0
#endif

// Initialises COM for the calling thread: nothing to do here; always S_OK.
// `reserved` must be null on Windows and is ignored.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coinit);

// Balances one CoInitialize: nothing to do here.
void CoUninitialize();
