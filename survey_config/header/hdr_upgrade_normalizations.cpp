// The normalisations of the pass: datum ellipsoids whose axis is stored in
// metres under another unit factor, and the first chart datum record.
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"
#include "survey_config/types/ellipsoid_tests.h"
#include "survey_config/types/height_models.h"

using namespace Zav::hdr;

void CHdrList::NormalizeDatumEllipsoids()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == 13) {
            NormalizeDatumAxisUnit(entry->pData());
        }
    }
}

void CHdrList::NormalizeChartDatum()
{
    sHdrEntry* entry = FindEntry(228, 1);
    if (entry != nullptr && entry->Data.size() >= sizeof(sChartDatumRecord)) {
        NormalizeChartDatumRecord(reinterpret_cast<sChartDatumRecord*>(entry->pData()));
    }
}
