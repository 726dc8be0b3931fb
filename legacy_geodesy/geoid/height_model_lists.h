// Selection lists of height models for the dialogs: geoid models, level
// models, the models of one file layout, the model files of a folder and the
// single "no model" entries, filled into a combo box whose item data is the
// model id (or the file number), with the texts under which models appear.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/mfc_string.h"

// Every filler empties the box first and returns whether it holds at least
// one item afterwards; a null box returns false and nothing happens. `start`,
// `selected` and `filter` go unchanged to CGeoidList; `descriptive` chooses
// the long (DatumName) or short (ShortName) text of a model. A list that
// stays empty gets one placeholder item with data -1. None keeps state.

// Geoid and level models (list kind 2).
bool FillHeightModelCombo(CComboBox* box, int start, int selected, int filter, int descriptive);
// Geoid models (kind 0).
bool FillGeoidModelCombo(CComboBox* box, int start, int selected, int filter, int descriptive);
// Level models (kind 1).
bool FillLevelModelCombo(CComboBox* box, int start, int selected, int filter, int descriptive);
// The models of both kinds after the first geoid entry whose FileOption is
// `fileOption`.
bool FillModelComboByFileOption(CComboBox* box, int fileOption, int selected, int filter, int descriptive);
// With packed height-model codes: a negative code fills the geoid models with
// the codes as given; otherwise the geoid models of the geoid parts, then,
// when a level part is above 1000, the level models of the level parts (which
// empties the box again). The result is the OR of the fills.
bool FillHeightModelComboByCode(CComboBox* box, int startCode, int selectedCode, int filter, int descriptive);
// The files of `folder` matching "*.<ext>" for each extension in array order
// (an empty folder: the current one), as full paths when `descriptive`, else
// file names, with data 1, 2, 3... over all extensions. The process's current
// directory is never changed.
bool FillModelFileCombo(CComboBox* box, const CString& folder, const CStringArray& extensions, int descriptive);
// The single item of model 0 (data 0) / model 1000 (data 1000); no placeholder.
bool FillNoGeoidCombo(CComboBox* box, int descriptive);
bool FillNoLevelCombo(CComboBox* box, int descriptive);

// The DatumName (descriptive) or ShortName of CGeoidInfo(id).
CString GetModelText(int id, int descriptive);
// The text of `id`; when `file` is not empty, the text is kept up to and
// including its first " - " (emptied when there is none or it stands at the
// start) and the file name of `file` without its folder is appended.
CString GetModelTextWithFile(int id, const CString& file, int descriptive);
