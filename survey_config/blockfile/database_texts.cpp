// Database kind, mode and error texts and the block-type names of the
// template block file.
#include "survey_config/blockfile/database_texts.h"

#include <array>

#include "resources/strings_survey_config.h"
#include "survey_config/blockfile/template_block.h"

namespace {

// The result of LoadString is not passed on. An id without an entry in the string table leaves
// text as it was constructed, so the caller gets an empty text.
CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Block names by id 0..44.
constexpr std::array<const char*, 45> kBlockTypeNames = {
    "Unused block type",
    "Header Definitions (old)",
    "System Definitions (old)",
    "Adjustment Definitions (old)",
    "Observation Definitions (old)",
    "Object Definitions",
    "Node Definitions (old)",
    "Observation Events",
    "History Information (old)",
    "Fix Definition",
    "Adjustment Definitions",
    "Observation Definitions",
    "Node Definitions",
    "Fix Events",
    "Adjustment Events",
    "Observation Events",
    "Node Events",
    "Filter Definitions (old)",
    "Filter Definitions (old)",
    "Observation Filter Definitions",
    "Position Filter Definitions (old)",
    "Echosounder Adjustment id (old)",
    "Echosounder Definitions (old)",
    "Echosounder Definitions",
    "Height Definitions (old)",
    "Height Definitions (old)",
    "Version Information",
    "System Definitions (old)",
    "Height Definitions (old)",
    "Anchor Definitions (old)",
    "Height Definitions (old)",
    "Height Definitions",
    "Position Filter Definitions",
    "Header Definitions",
    "Adjustment Definitions",
    "History Information",
    "Snippet Definitions",
    "Observation Definitions (old)",
    "Node Definitions",
    "Anchor Definitions",
    "Observation Definitions",
    "ADCP Definitions",
    "Monitor Definitions",
    "System Definitions",
    "Tide Definitions",
};

} // namespace

// The id is the index into kBlockTypeNames, so the table's order must follow eTemplateBlock, and a
// new id needs both a new entry and a larger array size. Names repeat, for example for 7 and 15,
// so a name cannot be turned back into an id.
CString GetBlockTypeName(int id)
{
    // Negative ids are turned away before the cast to an unsigned index. Id 44 is the last one
    // with a name; 45 already gives the unknown text.
    if (id < 0 || static_cast<std::size_t>(id) >= kBlockTypeNames.size()) {
        return CString("Unknown block type");
    }
    return CString(kBlockTypeNames[static_cast<std::size_t>(id)]);
}

// The texts for code 0 and for unlisted codes are the same string entries that GetDatabaseModeName
// uses, so changing either entry changes both functions.
CString GetDatabaseKindName(int code)
{
    switch (code) {
    case 0: return Loaded(IDS_DB_UNDEFINED);
    case 1: return Loaded(IDS_DB_KIND_TEMPLATE);
    case 2: return Loaded(IDS_DB_KIND_RECORDED);
    case 3: return Loaded(IDS_DB_KIND_RESULTS);
    default: return Loaded(IDS_DB_UNKNOWN);
    }
}

CString GetDatabaseModeName(int code)
{
    switch (code) {
    case 0: return Loaded(IDS_DB_UNDEFINED);
    case 1: return Loaded(IDS_DB_MODE_ONLINE);
    case 2: return Loaded(IDS_DB_MODE_REPLAY);
    case 3: return Loaded(IDS_DB_MODE_PROCESS);
    // Negative codes end up here as well as those above 3.
    default: return Loaded(IDS_DB_UNKNOWN);
    }
}

CString GetDatabaseErrorText(int code)
{
    switch (code) {
    // This case does not touch the string table, so the text is empty whatever resources are
    // loaded.
    case 0: return CString();
    case 1: return Loaded(IDS_DB_ERROR_LOAD);
    case 2: return Loaded(IDS_DB_ERROR_SAVE);
    case 3: return Loaded(IDS_DB_ERROR_BACKUP);
    case 4: return Loaded(IDS_DB_ERROR_UNLOCK);
    // Errors have their own fallback entry, separate from the one that kinds and modes share.
    default: return Loaded(IDS_DB_ERROR_UNKNOWN);
    }
}
