// The fix record 125 of old files becomes the fix record 215 (4 zero bytes)
// when nothing recorded refers to it; every record 125 is removed.
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

void CHdrList::UpgradeFixRecord()
{
    const sHdrEntry* fix = FindEntry(125, 1);
    if (fix != nullptr && fix->EventIndex == -1) {
        AddRecord(215, 4, nullptr, -1);
    }
    RemoveAllRecords(*this, 125);
}
