// Resource reading over the platform's module resource calls.
#include "foundation/files/resource_loading.h"

#include "platform/win32/module_resources.h"
#include "platform/win32/process_info.h"

#include <cstring>

namespace {

// The resource's bytes and size, or false.
bool FindBytes(HMODULE module, LPCSTR type, UINT id, const BYTE*& data, DWORD& size) {
  if (type == nullptr) return false;
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (resource == nullptr) return false;
  HGLOBAL handle = LoadResource(module, resource);
  if (handle == nullptr) return false;
  size = SizeofResource(module, resource);
  data = static_cast<const BYTE*>(LockResource(handle));
  return data != nullptr && size > 0;
}

}  // namespace

bool LoadResourceBytes(CByteArray& bytes, LPCSTR type, UINT id, LPCSTR module) {
  // A module that is not loaded has no handle; the null handle then stands
  // for the program itself.
  HMODULE handle = (module == nullptr || module[0] == '\0') ? nullptr : GetModuleHandleA(module);
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!FindBytes(handle, type, id, data, size)) return false;
  bytes.SetSize(static_cast<INT_PTR>(size));
  std::memcpy(bytes.GetData(), data, size);
  return true;
}

bool LoadResourceText(CString& text, LPCSTR type, UINT id) {
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!FindBytes(nullptr, type, id, data, size)) return false;
  text = CString(reinterpret_cast<const char*>(data), static_cast<int>(size));
  return true;
}
