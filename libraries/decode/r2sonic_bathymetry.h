// The target of the R2Sonic bathymetry sections (BTH0 packets): a multibeam
// record head as the live data carry it, with its beams in a growable array
// instead of inline. The section readers are R2SonicSectionReader's
// (r2sonic_packet.h).
#pragma once

#include "platform/mfc/array.h"
#include "survey_config/records/live_records.h"

struct R2SonicBathyRecord {
    sMultibeamRecord head{};  // BeamCount is the number of beams the readers fill
    CArray<sEchoSounderBeamEntry, const sEchoSounderBeamEntry&> beams;
};
