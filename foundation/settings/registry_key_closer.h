// Closes a registry key when the scope ends, so every early return of the
// registry utilities leaves no key open.
#pragma once

#include "platform/win32/registry.h"

class RegistryKeyCloser {
 public:
  explicit RegistryKeyCloser(HKEY key) : key_(key) {}
  RegistryKeyCloser(const RegistryKeyCloser&) = delete;
  RegistryKeyCloser& operator=(const RegistryKeyCloser&) = delete;
  ~RegistryKeyCloser() {
    if (key_ != nullptr) RegCloseKey(key_);
  }

 private:
  HKEY key_;
};
