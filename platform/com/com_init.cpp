// COM start-up and shut-down: no-ops, since nothing of the platform's COM
// stand-in needs per-thread state.
#include "platform/com/com_init.h"

HRESULT CoInitialize(LPVOID /*reserved*/) { return S_OK; }

HRESULT CoInitializeEx(LPVOID /*reserved*/, DWORD /*coinit*/) { return S_OK; }

void CoUninitialize() {}
