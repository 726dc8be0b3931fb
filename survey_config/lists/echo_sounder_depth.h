// ComputeEchoSounderDepth: one depth record ('0') with its system's
// echo-sounder definition to raw, below-surface and sound-velocity corrected
// depths. It runs for every depth record the display plots.
#pragma once

#include "survey_config/lists/es_dtm_def.h"
#include "survey_config/records/live_records.h"

namespace Zav::Svp {
class CVelocityProfile;
}

// False, nothing written, without a definition or record. Else:
// draft = the record's (flag bit 1) with the depth kept, or the definition's
// with depth - draft; velocity used v = the record's (flag bit 0) or the
// definition's. For v > 0 the corrected velocity by the mode: 0 v, 1 the
// fixed velocity, 2 the profile's mean velocity x factor (0 without items),
// 3 given x factor, and the ratio r = corrected / v. A mode other than 0..3
// leaves the corrected-velocity output untouched and r = 0. Outputs: d,
// d + draft, r d, r d + draft. Returns r > 0. Output pointers may be null.
bool ComputeEchoSounderDepth(const sSinglebeamRecord* record, const sEsDtmDef* definition, double givenVelocity,
                             const Zav::Svp::CVelocityProfile* profile, double factor, double* rawDepth,
                             double* depthBelowSurface, double* correctedDepth, double* correctedBelowSurface,
                             double* velocityUsed, double* correctedVelocity, double* draft);
