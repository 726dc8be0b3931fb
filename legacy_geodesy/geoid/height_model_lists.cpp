// Height model selection lists: walks of CGeoidList into a combo box with the
// model id as item data, model files of a folder found by path (so that the
// display's other threads keep their current directory), and model texts.
#include "legacy_geodesy/geoid/height_model_lists.h"

#include "legacy_geodesy/geoid/geoid_info.h"
#include "legacy_geodesy/geoid/geoid_list.h"
#include "platform/mfc/file_find.h"
#include "resources/strings_legacy_geodesy.h"
#include "survey_config/types/height_models.h"

namespace {

// These kind values go to CGeoidList as its first argument and choose which models its walk
// yields.
constexpr int kBothKinds = 2;
constexpr int kGeoidKind = 0;
constexpr int kLevelKind = 1;

// AddString reports where the text landed, which in a sorted box need not be the end, so the data
// is tied to that index. A negative index means nothing was added, and no data is set.
void AddItem(CComboBox& box, const CString& text, int data)
{
    const int index = box.AddString(text);
    // The placeholder's -1 is stored as an all-ones DWORD_PTR and reads back as -1 once cast to
    // int.
    if (index >= 0) box.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(data)));
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The placeholder of an empty list, then whether the box holds items.
bool Finish(CComboBox& box, UINT descriptiveText, UINT shortText, int descriptive)
{
    // The placeholder counts as an item, so the fillers return true even for an empty list. A
    // caller that needs a real model must check the item data for -1.
    if (box.GetCount() == 0) AddItem(box, LoadText(descriptive ? descriptiveText : shortText), -1);
    return box.GetCount() > 0;
}

bool FillFromList(CComboBox* box, int kind, int start, int selected, int filter, int descriptive,
                  UINT descriptiveText)
{
    if (box == nullptr) return false;
    box->ResetContent();
    {
        CGeoidList list(kind, start, selected, filter);
        // Id 0 is a valid model, the one FillNoGeoidCombo shows, so only a negative id ends the
        // walk.
        for (int id = list.GetFirstId(); id >= 0; id = list.GetNextId()) {
            AddItem(*box, GetModelText(id, descriptive), id);
        }
    }
    return Finish(*box, descriptiveText, IDS_LG_NOT_AVAILABLE, descriptive);
}

}  // namespace

bool FillHeightModelCombo(CComboBox* box, int start, int selected, int filter, int descriptive)
{
    return FillFromList(box, kBothKinds, start, selected, filter, descriptive, IDS_LG_NO_HEIGHT_MODEL);
}

bool FillGeoidModelCombo(CComboBox* box, int start, int selected, int filter, int descriptive)
{
    return FillFromList(box, kGeoidKind, start, selected, filter, descriptive, IDS_LG_NO_GEOID_MODEL);
}

bool FillLevelModelCombo(CComboBox* box, int start, int selected, int filter, int descriptive)
{
    return FillFromList(box, kLevelKind, start, selected, filter, descriptive, IDS_LG_NO_LEVEL_MODEL);
}

bool FillModelComboByFileOption(CComboBox* box, int fileOption, int selected, int filter, int descriptive)
{
    if (box == nullptr) return false;
    box->ResetContent();
    {
        // Start 1 passes over the first geoid entry, whatever its FileOption is.
        CGeoidList list(kBothKinds, 1, selected, filter);
        for (int id = list.GetFirstId(); id >= 0; id = list.GetNextId()) {
            const CGeoidInfo info(id);
            if (info.FileOption != fileOption) continue;
            AddItem(*box, descriptive ? info.DatumName : info.ShortName, id);
        }
    }
    return Finish(*box, IDS_LG_NO_HEIGHT_MODEL, IDS_LG_NOT_AVAILABLE, descriptive);
}

bool FillHeightModelComboByCode(CComboBox* box, int startCode, int selectedCode, int filter, int descriptive)
{
    if (box == nullptr) return false;
    // One negative code is enough to send both to the geoid list unsplit.
    if (startCode < 0 || selectedCode < 0) {
        return FillGeoidModelCombo(box, startCode, selectedCode, filter, descriptive);
    }
    bool filled = FillGeoidModelCombo(box, GetGeoidCode(startCode), GetGeoidCode(selectedCode), filter, descriptive);
    const int startLevel = GetVomCode(startCode);
    const int selectedLevel = GetVomCode(selectedCode);
    // Id 1000 is the "no level model" entry, so a level part names a real level model only when it
    // is strictly greater.
    if (startLevel > 1000 || selectedLevel > 1000) {
        // The fill stands left of the || so that it runs even when the geoid fill has already
        // returned true.
        filled = FillLevelModelCombo(box, startLevel, selectedLevel, filter, descriptive) || filled;
    }
    return filled;
}

bool FillModelFileCombo(CComboBox* box, const CString& folder, const CStringArray& extensions, int descriptive)
{
    if (box == nullptr) return false;
    box->ResetContent();
    // The folder is named in the pattern instead of being made current: the
    // items are the same and no other thread's relative path moves meanwhile.
    CString prefix = folder;
    // An empty folder must stay empty: a separator added here would turn the pattern "*.ext" into
    // one for the root of the drive.
    if (!prefix.IsEmpty()) {
        const char last = prefix[prefix.GetLength() - 1];
        if (last != '\\' && last != '/') prefix += "\\";
    }
    int number = 0;
    // An extension that occurs twice in the array lists its files twice, under new numbers.
    for (INT_PTR e = 0; e < extensions.GetSize(); ++e) {
        CString pattern;
        pattern.Format("%s*.%s", prefix.GetString(), extensions[e].GetString());
        CFileFind finder;
        // FindFile only opens the search. FindNextFile loads an entry and tells whether another
        // follows, so the last entry is still valid when it returns FALSE, and "continue" cannot
        // stall the loop.
        for (BOOL more = finder.FindFile(pattern); more;) {
            more = finder.FindNextFile();
            if (finder.IsDots() || finder.IsDirectory()) continue;
            // The number rises only for listed files and follows the order of discovery, not the
            // position in a sorted box.
            AddItem(*box, descriptive ? finder.GetFilePath() : finder.GetFileName(), ++number);
        }
    }
    return Finish(*box, IDS_LG_NO_MODEL_FILES, IDS_LG_NO_FILES_FOUND, descriptive);
}

bool FillNoGeoidCombo(CComboBox* box, int descriptive)
{
    if (box == nullptr) return false;
    box->ResetContent();
    AddItem(*box, GetModelText(0, descriptive), 0);
    return box->GetCount() > 0;
}

bool FillNoLevelCombo(CComboBox* box, int descriptive)
{
    if (box == nullptr) return false;
    box->ResetContent();
    AddItem(*box, GetModelText(1000, descriptive), 1000);
    return box->GetCount() > 0;
}

CString GetModelText(int id, int descriptive)
{
    const CGeoidInfo info(id);
    return descriptive ? info.DatumName : info.ShortName;
}

CString GetModelTextWithFile(int id, const CString& file, int descriptive)
{
    CString text = GetModelText(id, descriptive);
    if (file.IsEmpty()) return text;
    const int dash = text.Find(" - ");
    // The 3 is the length of " - ". With the text "Model - a.bin" and the file "C:\geo\b.bin",
    // "Model - " is kept and the result is "Model - b.bin".
    text = dash > 0 ? text.Left(dash + 3) : CString();
    // Starting at -1 makes Mid(0) keep the whole string when the file has no folder.
    int cut = -1;
    for (int i = 0; i < file.GetLength(); ++i) {
        if (file[i] == '\\' || file[i] == '/') cut = i;
    }
    return text + file.Mid(cut + 1);
}
