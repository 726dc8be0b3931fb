// Defaults and repairs of the setup record and of the usage record.
#include "survey_config/computations/adjust_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obs_def.h"

// Fills in and repairs the setup and usage records of a computation. A setup starts from
// SetDefaults or Init, and Validate brings one read from outside back within its ranges, including
// the reference block. A usage starts from Init, changes through SetState, and is turned back into
// its wire image by ToRecord.
void sAdjustSetup::SetDefaults()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    Options |= 0x11;
    Setting72 = 10;
    Setting76 = 1;
    Setting80 = 80.0f;
    Setting84 = 1.0f;
    TimeOutFloor = 0.0f;
    FilterTimeOut = 0.0f;
    PriorityClass = 2;
    Priority = -1;
    PrimarySystem = -1;
    ObsFlags = 0;
}

void sAdjustSetup::Init(int id, const char* name)
{
    SetDefaults();
    Id = id;
    if (name != nullptr) {
        // The record is already zeroed, so copying at most 49 characters leaves a terminating NUL;
        // a 60-character name is cut to 49.
        const std::size_t length = strnlen(name, sizeof Name - 1);
        std::memcpy(Name, name, length);
    }
}

const char* sAdjustSetup::NameEnd() const
{
    const void* nul = std::memchr(Name, 0, sizeof Name);
    // A name that fills all 50 bytes without a NUL ends just past the array.
    return nul != nullptr ? static_cast<const char*>(nul) : Name + sizeof Name;
}

void ValidateReferenceBlock(sAdjustReference* r)
{
    if (r == nullptr) {
        return;
    }
    if (r->Present == 0) {
        r->Present = 1;
        r->Code = 25;
        r->Kind = 2;
    }
    if (r->Setting < 1) {
        r->Setting = 10000;
        r->Selector = -2;
    }
    // Only ECEF coordinates give a distance from the earth's centre. X = 6378137 with Y = Z = 0
    // differs from the radius by 7137, so the code becomes 0; all zeros differ by 6371000 and keep
    // it.
    if (r->Kind == 2 && r->Code != 0) {
        const double distance = std::sqrt(r->X * r->X + r->Y * r->Y + r->Z * r->Z);
        if (std::fabs(distance - kEarthRadius) < kEarthSurfaceTolerance) {
            r->Code = 0;
        }
    }
}

void sAdjustSetup::Validate()
{
    for (float* timeOut : {&TimeOutFloor, &FilterTimeOut}) {
        // The negated range test also catches NaN, which fails both comparisons.
        if (!(*timeOut >= 5.0f && *timeOut <= 60.0f)) {
            *timeOut = 0.0f;
        }
    }
    if (Priority >= 0) {
        PriorityClass = 0;
    } else if (PriorityClass == 0) {
        PriorityClass = 1;
    }
    ValidateReferenceBlock(&Reference);
}

void sAdjustObs::Init()
{
    Record = sAdjustObsRecord{};
    Record.State = 2;
    Record.Flags = 7;
    Record.Factor1 = 1.0f;
    Record.Factor2 = 5.0f;
    Record.KindMode = 0x20;
    Record.Setting76 = -1;
    Observation = nullptr;
    FromNode = nullptr;
    ToNode = nullptr;
}

bool sAdjustObs::SetState(int state)
{
    // CAdjustDef::SetState relies on this false to stop propagating.
    if (Record.State == state) {
        return false;
    }
    Record.State = state;
    return true;
}

bool SetUsageState(sAdjustObs* usage, int state) { return usage != nullptr && usage->SetState(state); }

int sAdjustObs::ObservationId() const { return Observation != nullptr ? Observation->Id : 0; }

sAdjustObsRecord sAdjustObs::ToRecord(bool withNodes) const
{
    auto idOf = [](std::int32_t id) { return id >= 1 ? id : 0; };
    sAdjustObsRecord out = Record;
    // The ids come from the references, replacing whatever ids Record still holds.
    out.ObservationId = Observation != nullptr ? idOf(Observation->Id) : 0;
    out.FromNodeId = withNodes && FromNode != nullptr ? idOf(FromNode->Id) : 0;
    out.ToNodeId = withNodes && ToNode != nullptr ? idOf(ToNode->Id) : 0;
    return out;
}
