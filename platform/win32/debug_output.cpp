// The debugger output sink: there is no debugger to receive the text here, so
// it goes to whatever sink a test or the program installs, else nowhere unless
// the developer asks for it on the standard error stream.
#include "platform/win32/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

std::mutex g_debug_output_mutex;
Zav::platform::DebugOutputSink g_sink;  // empty: default

bool DefaultSinkWritesStderr() {
  static const bool on = [] {
    const char* value = std::getenv("ZAV_DEBUG_OUTPUT");
    return value != nullptr && *value != '\0';
  }();
  return on;
}

}  // namespace

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr) return;
  Zav::platform::DebugOutputSink sink;
  {
    std::lock_guard lock(g_debug_output_mutex);
    sink = g_sink;
  }
  if (sink) {
    sink(text);
    return;
  }
  if (DefaultSinkWritesStderr()) std::fputs(text, stderr);
}

namespace Zav::platform {

DebugOutputSink set_debug_output_sink(DebugOutputSink sink) {
  std::lock_guard lock(g_debug_output_mutex);
  return std::exchange(g_sink, std::move(sink));
}

}  // namespace Zav::platform
