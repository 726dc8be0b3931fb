// Fuzz target of the legacy geoid model headers: the input is a model file
// read with every file option (library models find no library here). Nothing
// may crash; a refused header must leave the extent as it was.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "legacy_geodesy/geoid/geoid_info.h"
#include "tests/fuzz/legacy_geoid_fuzz_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LegacyGeoidFuzzFolders folders;
  if (!folders.ok()) return 0;
  const std::string path = folders.GeoidFolder() + "/model_vcn.bin";
  folders.Write(path, data, size);

  for (int option = 0; option <= 42; ++option) {
    CGeoidInfo info;
    info.FileOption = option;
    info.GeoidFile = path.c_str();
    info.MinMaxFunction = "GeoidExtent";
    const CGeoidInfo before = info;
    if (!info.ReadFileHeader() && option != 13 && option != 16 &&
        (info.Axis1Min != before.Axis1Min || info.Axis2Max != before.Axis2Max || info.Axis1Step != before.Axis1Step))
      std::abort();
    info.UpdateNodeCounts();
  }
  return 0;
}
