// Whether another process has a file mapped: the controller's evidence that
// a child it started has opened its end of the link (the child maps the
// settings buffer's /dev/shm file when it attaches, before it reads commands).
#pragma once

#include <string>

#include "platform/win32/types.h"

namespace Zav::tools {

// True when /proc/<processId>/maps lists a mapping of the file `path`; false
// when it does not, or the process is gone or cannot be read.
bool ProcessMapsFile(DWORD processId, const std::string& path);

} // namespace Zav::tools
