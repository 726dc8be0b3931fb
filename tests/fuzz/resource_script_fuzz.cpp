// Fuzz target of the resource compiler's script reader: any bytes are
// compiled as a script; the compiler's own error is an expected outcome.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/resource_compiler/resource_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Zav::ResourceCompiler::Compiler compiler;
  try {
    compiler.CompileText("fuzz.rc", std::string(reinterpret_cast<const char*>(data), size));
    (void)Zav::ResourceCompiler::GenerateSource(compiler.Resources());
  } catch (const Zav::ResourceCompiler::ScriptError&) {
  }
  return 0;
}
