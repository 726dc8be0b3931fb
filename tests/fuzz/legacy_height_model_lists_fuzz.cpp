// Fuzz target of the legacy height-model lists and the model-file search over
// folder contents as they are found: the input is a set of files (each a name
// line, a 16-bit little-endian length and that many bytes) written into the
// geoid folder of a folder tree of this process's own, "GEOIDMODELS.xml" among them when the
// input names it. The model file is the model source; every selection list is
// filled, each listed model is loaded (its file searched for and its header
// read) and named with its file, the folder's model files are listed by
// extension, and every file name is searched for in the standard folders.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "legacy_geodesy/engine/model_file_search.h"
#include "legacy_geodesy/geoid/geoid_info.h"
#include "legacy_geodesy/geoid/geoid_list.h"
#include "legacy_geodesy/geoid/height_model_lists.h"
#include "platform/mfc/array.h"
#include "platform/mfc/combo_box.h"
#include "platform/win32/path_mapping.h"
#include "tests/fuzz/legacy_geoid_fuzz_folders.h"
#include "tests/fuzz/fuzz_file_names.h"

namespace {

using zav_fuzz::kMostFiles;

using zav_fuzz::UsableFileName;

std::vector<std::string> WriteGeoidFiles(const LegacyGeoidFuzzFolders& folders, const uint8_t* data, size_t size)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folders.GeoidFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < size && names.size() < kMostFiles) {
        std::size_t end_of_name = at;
        while (end_of_name < size && data[end_of_name] != '\n') ++end_of_name;
        const std::string name(reinterpret_cast<const char*>(data) + at, end_of_name - at);
        std::size_t start = std::min(end_of_name + 1, size);
        const std::size_t length = start + 2 <= size ? (data[start] | data[start + 1] << 8) : 0;
        start = std::min(start + 2, size);
        const std::size_t end = std::min(start + length, size);
        if (UsableFileName(name)) {
            folders.Write(folders.GeoidFolder() + "/" + name, data + start, end - start);
            names.push_back(name);
        }
        at = end;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LegacyGeoidFuzzFolders folders;
    if (!folders.ok()) return 0;
    const std::vector<std::string> names = WriteGeoidFiles(folders, data, size);
    SetGeoidModelSource(0);

    CComboBox box;
    for (int descriptive : {0, 1}) {
        (void)FillHeightModelCombo(&box, 0, -1, descriptive, descriptive);
        (void)FillGeoidModelCombo(&box, 0, 120, 1, descriptive);
        (void)FillLevelModelCombo(&box, 1000, -1, 0, descriptive);
        (void)FillModelComboByFileOption(&box, 28, -1, 0, descriptive);
        (void)FillHeightModelComboByCode(&box, 0, 1001120, 0, descriptive);
        (void)FillHeightModelComboByCode(&box, -1, -1, 1, descriptive);
    }

    // Every listed model loaded by id: its model file found and its header read.
    (void)FillHeightModelCombo(&box, 0, -1, 0, 1);
    for (int i = 0; i < box.GetCount() && i < 16; ++i) {
        const int id = static_cast<int>(static_cast<INT_PTR>(box.GetItemData(i)));
        CGeoidInfo info;
        info.LoadById(id);
        CString file = info.GeoidFile;
        (void)info.FindModelFile(file, nullptr);
        (void)GetModelTextWithFile(id, info.GeoidFile, i % 2);
    }

    CStringArray extensions;
    for (const char* extension : {"gtx", "bin", "grd", "xml", "*"}) extensions.Add(extension);
    for (int descriptive : {0, 1}) {
        (void)FillModelFileCombo(&box, Zav::platform::ToWindowsPath(folders.GeoidFolder()).c_str(), extensions, descriptive);
        for (int i = 0; i < box.GetCount(); ++i) {
            CString text;
            box.GetLBText(i, text);
        }
    }
    for (const std::string& name : names) {
        CString log;
        (void)FindGeoidFileWithLog(name.c_str(), log, "");
        (void)FindShiftFile(name.c_str(), "");
    }
    return 0;
}
