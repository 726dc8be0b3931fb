// The observation fix-up: each observation record 65 hands its type to the
// first detail record 68 of its number, whose unset values get their defaults.
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

void CHdrList::RepairObservationLinks()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* observation = GetNextEntry(position);
        if (observation->RecId != 65) {
            continue;
        }
        const std::int32_t type = I32(*observation, 0);
        const std::int32_t number = I32(*observation, 4);
        sHdrEntry* detail = FindEntryWhere(68, [number](const BoundedBytes& data) { return I32(data, 4) == number; });
        if (detail == nullptr) {
            continue;
        }
        std::vector<std::uint8_t>& data = detail->Data;
        Put<std::int32_t>(data, 0, type);
        if (I32(*detail, 24) == -1) {
            Put<std::int32_t>(data, 24, 25);
        }
        if (data[62] == 255) {
            data[62] = 0;
        }
        if (type == 51 && data[62] == 0) {
            data[62] = 1;
        }
    }
}
