// Fuzz target of the display's command line, which another process writes:
// the bytes (up to the first zero) are read as a Windows command line, and
// names said to be usable must really be single path and key components.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/framework/dsp_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const Zav::display::DspCommandLine parsed = Zav::display::ParseDspCommandLine(line.c_str());
  if (parsed.namesUsable) {
    if (!Zav::display::IsUsableNameComponent(parsed.displayName)) std::abort();
    if (parsed.xmlSettings && !Zav::display::IsUsableNameComponent(parsed.settingsName)) std::abort();
  }
  if (parsed.xmlSettings != 0 && parsed.xmlSettings != 1) std::abort();
  return 0;
}
