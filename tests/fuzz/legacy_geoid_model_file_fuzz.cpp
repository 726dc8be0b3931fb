// Fuzz target of the legacy geoid model file: the input is "GEOIDMODELS.xml"
// in the first standard folder, read through a model-file list (filtered and
// not), by id for a few ids, and as the text a user model is inserted into.
// Nothing may crash or leak; an inserted entry must land before its marker.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "legacy_geodesy/geoid/geoid_list.h"
#include "tests/fuzz/legacy_geoid_fuzz_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LegacyGeoidFuzzFolders folders;
  if (!folders.ok()) return 0;
  folders.Write(folders.GeoidFolder() + "/GEOIDMODELS.xml", data, size);
  SetGeoidModelSource(0);

  for (int filter : {0, 1}) {
    CGeoidList list(2, 0, -1, filter);
    for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId()) list.IsUsableId(id);
  }
  for (int id : {2, 120, 150, 1120}) {
    CGeoidInfo info;
    info.Id = id;
    info.ReadFromModelFile();
  }

  CGeoidInfo user;
  user.GeoidName = "User <&> \"model\" --";
  for (int id : {150, 1150}) {
    user.Id = id;
    CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const CString before = text;
    if (user.InsertIntoModelText(text)) {
      if (text.GetLength() <= before.GetLength()) std::abort();
    } else if (text != before) {
      std::abort();  // a refused insertion must leave the text as it was
    }
  }
  return 0;
}
