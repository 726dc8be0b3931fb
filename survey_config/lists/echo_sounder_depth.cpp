// The echo-sounder depth computation.
#include "survey_config/lists/echo_sounder_depth.h"

#include "survey_config/sound_velocity/velocity_profile.h"

namespace {

void Put(double* out, double value)
{
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

bool ComputeEchoSounderDepth(const sSinglebeamRecord* record, const sEsDtmDef* definition, double givenVelocity,
                             const Zav::Svp::CVelocityProfile* profile, double factor, double* rawDepth,
                             double* depthBelowSurface, double* correctedDepth, double* correctedBelowSurface,
                             double* velocityUsed, double* correctedVelocity, double* draft)
{
    if (definition == nullptr || record == nullptr) {
        return false;
    }
    double d = record->Depth;
    double offset = 0.0;
    if ((record->Flags & kSinglebeamDraftValid) != 0) {
        offset = record->Draft;
    } else {
        offset = definition->Draft;
        // Here the recorded depth already includes the draft, so it comes off before scaling:
        // depth 10 with a definition draft of 1.5 gives d = 8.5, and adding the offset later
        // restores 10.
        d -= offset;
    }
    Put(draft, offset);
    const double v =
        (record->Flags & kSinglebeamVelocityValid) != 0 ? record->SoundVelocity : double{definition->SoundVelocity};
    Put(velocityUsed, v);
    // Stays 0 when v is not positive or the mode is unknown, so the corrected depth becomes 0 and
    // the corrected below-surface depth just the draft.
    double r = 0.0;
    if (v > 0.0) {
        bool known = true;
        double corrected = 0.0;
        switch (definition->VelocityMode) {
        case 0: corrected = v; break;
        case 1: corrected = definition->FixedVelocity; break;
        case 2:
            corrected = profile != nullptr && !profile->m_items.empty()
                            ? profile->GetFieldStatistic(Zav::Svp::kFieldVelocity, 3) * factor
                            : 0.0;
            break;
        case 3: corrected = givenVelocity * factor; break;
        default: known = false; break;
        }
        // A mode 2 profile without items still counts as known: it reports velocity 0 and leaves r
        // at 0.
        if (known) {
            Put(correctedVelocity, corrected);
            r = corrected / v;
        }
    }
    Put(rawDepth, d);
    Put(depthBelowSurface, d + offset);
    Put(correctedDepth, r * d);
    // Only d is scaled, never the draft: 1530 over 1500 gives r = 1.02, so 8.5 becomes 8.67, plus
    // 1.5 is 10.17.
    Put(correctedBelowSurface, r * d + offset);
    // On false here the depth outputs have still been written, unlike the early return.
    return r > 0.0;
}
