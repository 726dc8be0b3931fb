// CAdjustDef: usages in and out, the rules a usage gets on the way in, the
// derived observation flags and the comparisons.
#include "survey_config/computations/adjust_def.h"

#include <cstring>
#include <memory>
#include <utility>

#include "platform/mfc/exception.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/lists/node_def.h"

namespace {

// -1/+1 at the first differing byte (unsigned), 0 when equal.
int CompareBytes(const void* a, const void* b, std::size_t length)
{
    // memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    const int result = std::memcmp(a, b, length);
    return result == 0 ? 0 : (result < 0 ? -1 : 1);
}


// A text field up to its NUL, never past its width.
CString FieldText(const char* field, std::size_t width)
{
    // A name that fills the whole field has no NUL, so the search must stop at the width.
    return CString(field, static_cast<int>(strnlen(field, width)));
}

// CAdjustDef::ConvertPositionUnits tests the same five types with its own condition; a change to
// one calls for a look at the other.
bool IsPositionType(int type) { return type == 30 || type == 31 || type == 32 || type == 68 || type == 69; }

} // namespace

// Leaves KindMode with exactly one kind bit in the high half of its low byte and a mode of 0, 1, 2
// or 4 in the low half. Higher bits are kept. The rules that depend on the observation's type are
// applied last and only if there is one.
void NormaliseUsageKind(sAdjustObs* usage, const sObsDef* observation)
{
    if (usage == nullptr) {
        return;
    }
    std::uint32_t& k = usage->Record.KindMode;
    const std::uint32_t kind = k & 0xF0u;
    if (kind != 0x10u && kind != 0x20u && kind != 0x40u && kind != 0x80u) {
        // No kind bit, or more than one, becomes 0x20: 0x31 turns into 0x21 and 0xC4 into 0x24.
        // The mode is not touched by this step.
        k = (k & ~0xD0u) | 0x20u;
    }
    std::uint32_t mode = k & 0x0Fu;
    // Combined or unknown modes fall back to 0, so 0x23 becomes 0x20, and the type rules below may
    // then turn that 0 into 1.
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4) {
        k &= ~0x0Fu;
        mode = 0;
    }
    if (observation == nullptr) {
        return;
    }
    // Clears the other three mode bits before setting the lowest, so 0x24 becomes 0x21.
    auto setModeOne = [&k] { k = (k & ~0x0Eu) | 0x1u; };
    if (IsPositionType(observation->Type)) {
        if (mode == 0) {
            setModeOne();
        }
    } else if (observation->Type == kObsTypeHeightAiding) {
        // Mode 4 is not kept for this type, and mode 0 is kept only with a non-zero a priori
        // deviation.
        if (mode == 4 || (mode == 0 && usage->Record.AprioriSd == 0.0f)) {
            setModeOne();
        }
    }
}

CAdjustDef::CAdjustDef() { setup_.SetDefaults(); }

CAdjustDef::CAdjustDef(const char* name) { setup_.Init(0, name); }

CAdjustDef::CAdjustDef(int id, const char* name) { setup_.Init(id, name); }

CAdjustDef::~CAdjustDef() { Clear(); }

// Copies each usage into a new object, so both computations own their usages separately. The
// context is not copied: Clear drops the old one, and SetContext has to be called again where it
// is needed.
CAdjustDef& CAdjustDef::operator=(const CAdjustDef& other)
{
    // Without this test, Clear would delete the usages about to be copied.
    if (&other == this) {
        return *this;
    }
    Clear();
    setup_ = other.setup_;
    for (POSITION position = other.usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(other.usages_.GetNext(position));
        auto copy = std::make_unique<sAdjustObs>(*usage);
        // The unique_ptr keeps the copy until it is in the list, so it is freed if AddTail throws.
        usages_.AddTail(copy.get());
        copy.release();
    }
    return *this;
}

// The context pointers are borrowed, so they are only reset and nothing is deleted.
void CAdjustDef::ForgetContext()
{
    objects_ = nullptr;
    systems_ = nullptr;
    observations_ = nullptr;
    nodes_ = nullptr;
    filters_ = nullptr;
    tides_ = nullptr;
}

void CAdjustDef::DeleteUsages()
{
    while (!usages_.IsEmpty()) {
        delete static_cast<sAdjustObs*>(usages_.RemoveHead());
    }
}

void CAdjustDef::Clear()
{
    ForgetContext();
    DeleteUsages();
    // Leaves zeros, not the defaults of SetDefaults. Priority 0 in class 0 is a real rank, so Init
    // or an assignment should follow before the computation is used.
    std::memset(static_cast<void*>(&setup_), 0, sizeof setup_);
}

// Stores the pointers without taking ownership. The lists must outlive this computation or be
// replaced by a further call.
void CAdjustDef::SetContext(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations,
                            CNodeDefList* nodes, CFiltDefList* filters, Zav::Tides::CTideModel* tides)
{
    objects_ = objects;
    systems_ = systems;
    observations_ = observations;
    nodes_ = nodes;
    filters_ = filters;
    tides_ = tides;
}

void CAdjustDef::Init(int id, const char* name) { setup_.Init(id, name); }

CString CAdjustDef::GetName() const { return FieldText(setup_.Name, sizeof setup_.Name); }

// On true the computation owns the usage and will delete it; on false the caller still owns it.
// The usage itself may be changed here, in its kind, mode and time-outs.
bool CAdjustDef::AddObservation(sAdjustObs* usage)
{
    if (usage == nullptr) {
        return false;
    }
    // One usage per observation id is allowed. A usage without an observation has no id to compare
    // and is always accepted.
    if (usage->HasObservation()) {
        const sAdjustObs* existing = FindUsage(usage->Observation->Id);
        if (existing != nullptr) {
            return false;
        }
    }
    usages_.AddTail(usage);
    NormaliseUsageKind(usage, usage->Observation);
    // A floor of 0 or less switches the rule off. A time-out of 0 is never raised, while a floor
    // of 5 turns a time-out of 3 into 5 and sets a positive second time-out to 5 as well.
    const float floor = setup_.TimeOutFloor > 0.0f ? setup_.TimeOutFloor : 0.0f;
    if (usage->Record.TimeOut > 0.0f && floor > usage->Record.TimeOut) {
        usage->Record.TimeOut = floor;
        if (usage->Record.TimeOut2 > 0.0f) {
            usage->Record.TimeOut2 = floor;
        }
    }
    UpdateObservationFlags();
    return true;
}

bool CAdjustDef::CreateUsage(sObsDef* observation, const sAdjustObs* templateUsage)
{
    // Checked before anything is allocated. A null observation passes and gives a usage without a
    // reference.
    if (observation != nullptr && TakesPart(observation)) {
        return false;
    }
    auto usage = std::make_unique<sAdjustObs>();
    usage->Init();
    if (observation != nullptr) {
        usage->Record.AprioriSd = observation->StdDev;
        usage->Record.TimeOut = observation->Timeout;
        usage->Record.TimeOut2 = 0.0f;
        usage->Observation = observation;
    }
    if (templateUsage != nullptr) {
        *usage = *templateUsage;
        // A usage made from a template starts in the state that IsNotUsed tests, so it does not
        // count towards the observation flags at first.
        usage->Record.State = 2;
    }
    if (!AddObservation(usage.get())) {
        return false;
    }
    usage.release();
    return true;
}

void CAdjustDef::RemoveAllObservations()
{
    DeleteUsages();
    // With the list empty, this clears the two flag bits that the usages had set.
    UpdateObservationFlags();
}

void CAdjustDef::RemoveObservationAt(POSITION position)
{
    if (position == nullptr) {
        AfxThrowInvalidArgException();
    }
    // The pointer has to be fetched and deleted while the position is still valid; RemoveAt drops
    // only the list entry.
    delete static_cast<sAdjustObs*>(usages_.GetAt(position));
    usages_.RemoveAt(position);
    UpdateObservationFlags();
}

void CAdjustDef::RemoveObservation(const sObsDef* observation)
{
    if (!TakesPart(observation)) {
        return;
    }
    // Does not stop at the first match, so every usage with this observation id goes. The position
    // is saved before GetNext moves on, because the entry is removed through it.
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const POSITION current = position;
        auto* usage = static_cast<sAdjustObs*>(usages_.GetNext(position));
        if (usage->HasObservation() && usage->Observation->Id == observation->Id) {
            usages_.RemoveAt(current);
            delete usage;
        }
    }
    UpdateObservationFlags();
}

// A linear search that skips usages without an observation. The result still belongs to the
// computation and becomes invalid once that usage is removed.
sAdjustObs* CAdjustDef::FindUsage(int observationId) const
{
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        auto* usage = static_cast<sAdjustObs*>(usages_.GetNext(position));
        if (usage->HasObservation() && usage->Observation->Id == observationId) {
            return usage;
        }
    }
    return nullptr;
}

bool CAdjustDef::TakesPart(const sObsDef* observation) const
{
    return observation != nullptr && FindUsage(observation->Id) != nullptr;
}

// The three state tests below do not cover everything: a null usage or one without an observation
// fails all of them, so not being used is not the same as IsNotUsed.
bool CAdjustDef::IsUsed(const sAdjustObs* usage) { return usage != nullptr && usage->HasObservation() && usage->Record.State == 0; }
bool CAdjustDef::IsSetAside(const sAdjustObs* usage) { return usage != nullptr && usage->HasObservation() && usage->Record.State == 1; }
bool CAdjustDef::IsNotUsed(const sAdjustObs* usage) { return usage != nullptr && usage->HasObservation() && usage->Record.State == 2; }

bool CAdjustDef::IsUsed(const sObsDef* observation) const
{
    return observation != nullptr && IsUsed(FindUsage(observation->Id));
}

// Ids below 1 are refused without a search.
bool CAdjustDef::IsUsed(int observationId) const { return observationId >= 1 && IsUsed(FindUsage(observationId)); }

bool CAdjustDef::IsSetAside(const sObsDef* observation) const
{
    return observation != nullptr && IsSetAside(FindUsage(observation->Id));
}

bool CAdjustDef::IsNotUsed(const sObsDef* observation) const
{
    return observation != nullptr && IsNotUsed(FindUsage(observation->Id));
}

// Rebuilds bits 0x1 (types 20 to 23) and 0x2 (type 33) from the usages in state 0. Adding and
// removing usages calls it, but a State changed directly in a record goes unnoticed until the next
// call.
void CAdjustDef::UpdateObservationFlags()
{
    setup_.ObsFlags &= ~0x3u;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        if (!IsUsed(usage)) {
            continue;
        }
        const int type = usage->Observation->Type;
        if (type >= 20 && type <= 23) {
            setup_.ObsFlags |= 0x1u;
        } else if (type == 33) {
            setup_.ObsFlags |= 0x2u;
        }
        // Once both bits are set, further usages cannot change the result.
        if ((setup_.ObsFlags & 0x3u) == 0x3u) {
            break;
        }
    }
}

// Rebuilds bits 0x10 and 0x20, which need the object and node lists. AddObservation and the
// removal methods do not call it, so the caller has to do so after a change. With either list
// missing, the old bits stay.
void CAdjustDef::UpdateHeightFlags(const CObjDefList* objects, const CNodeDefList* nodes)
{
    if (objects == nullptr || nodes == nullptr) {
        return;
    }
    setup_.ObsFlags &= ~0x30u;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        if (!IsUsed(usage)) {
            continue;
        }
        const int type = usage->Observation->Type;
        if (type == 40 || type == 71 || type == 72) {
            setup_.ObsFlags |= 0x20u;
        } else if (type == 20 || type == 32) {
            // The type alone does not decide here: the observation's first node must lead to an
            // object of type 0, 3 or 10. If the node or object is not found, the usage sets no
            // bit.
            const sNodeDef* node = nodes->Find(usage->Observation->Node1);
            const sObjDef* object = node != nullptr ? objects->Find(node->ObjectId) : nullptr;
            if (object != nullptr && (object->Type == 0 || object->Type == 3 || object->Type == 10)) {
                setup_.ObsFlags |= 0x10u;
            }
        }
        if ((setup_.ObsFlags & 0x30u) == 0x30u) {
            break;
        }
    }
}

// Usages are compared before the setup, so a setup difference shows only when the usages are
// equal.
int CAdjustDef::Compare(const CAdjustDef& other) const
{
    if (const int usages = CompareUsages(other); usages != 0) {
        return usages;
    }
    return CompareSetup(other);
}

// Returns the first difference in the order name, settings, reference text, reference values. The
// two constants tell a caller which part differs, while a text difference returns the result of
// the string comparison.
int CAdjustDef::CompareSetup(const CAdjustDef& other) const
{
    const sAdjustSetup& a = setup_;
    const sAdjustSetup& b = other.setup_;
    if (const int names = GetName().Compare(other.GetName()); names != 0) {
        return names;
    }
    // Ids, system, class, flags and settings 52..76, floats 80..92.
    if (std::memcmp(&a.Id, &b.Id, 80 - 52) != 0 || a.Setting80 != b.Setting80 || a.Setting84 != b.Setting84 ||
        a.TimeOutFloor != b.TimeOutFloor || a.FilterTimeOut != b.FilterTimeOut || a.Priority != b.Priority ||
        a.Setting172 != b.Setting172) {
        return kAdjustCompareDifferent;
    }
    const CString textA = FieldText(a.Reference.Text, sizeof a.Reference.Text);
    const CString textB = FieldText(b.Reference.Text, sizeof b.Reference.Text);
    if (const int texts = textA.Compare(textB); texts != 0) {
        return texts;
    }
    const sAdjustReference& ra = a.Reference;
    const sAdjustReference& rb = b.Reference;
    if (ra.Setting != rb.Setting || ra.Setting100 != rb.Setting100 || ra.Setting104 != rb.Setting104 ||
        ra.Selector != rb.Selector || ra.X != rb.X || ra.Y != rb.Y || ra.Z != rb.Z) {
        return kAdjustCompareReference;
    }
    return 0;
}

// Matches usages by observation id, so their order in the two lists does not matter. Equal counts
// together with a partner for each usage are enough, because AddObservation admits an id only
// once.
int CAdjustDef::CompareUsages(const CAdjustDef& other) const
{
    if (usages_.GetCount() != other.usages_.GetCount()) {
        // The sign tells which side has more usages: 5 against 3 gives 2.
        return static_cast<int>(usages_.GetCount() - other.usages_.GetCount());
    }
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* mine = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        // A usage without its observation cannot be matched: different.
        if (!mine->HasObservation()) {
            return kAdjustCompareDifferent;
        }
        const sAdjustObs* theirs = other.FindUsage(mine->Observation->Id);
        if (theirs == nullptr) {
            return kAdjustCompareDifferent;
        }
        // The record is compared in two pieces, bytes 0 to 31 here and from 44 on below.
        // ObservationId lies in the gap, at 32; the observation and nodes themselves are compared
        // instead.
        if (const int r = CompareBytes(&mine->Record, &theirs->Record, 32); r != 0) {
            return r;
        }
        // Compares the contents, not the pointers, so computations from two different surveys can
        // be equal. Every byte of the struct counts, padding included.
        if (const int r = CompareBytes(mine->Observation, theirs->Observation, sizeof(sObsDef)); r != 0) {
            return r;
        }
        bool nextUsage = false;
        for (auto [a, b] : {std::pair{mine->FromNode, theirs->FromNode}, std::pair{mine->ToNode, theirs->ToNode}}) {
            if ((a == nullptr) != (b == nullptr)) {
                nextUsage = true;
                break;
            }
            if (a != nullptr) {
                if (const int r = CompareBytes(a, b, sizeof(sNodeDef)); r != 0) {
                    return r;
                }
            }
        }
        if (nextUsage) {
            continue;
        }
        const auto* tailA = reinterpret_cast<const unsigned char*>(&mine->Record) + 44;
        const auto* tailB = reinterpret_cast<const unsigned char*>(&theirs->Record) + 44;
        if (const int r = CompareBytes(tailA, tailB, sizeof(sAdjustObsRecord) - 44); r != 0) {
            return r;
        }
    }
    return 0;
}

// Compares two given usages without any lookup, piece by piece in the same order as CompareUsages.
int CAdjustDef::CompareUsage(const sAdjustObs& a, const sAdjustObs& b)
{
    if ((a.Observation == nullptr) != (b.Observation == nullptr) || (a.FromNode == nullptr) != (b.FromNode == nullptr) ||
        (a.ToNode == nullptr) != (b.ToNode == nullptr)) {
        return 0;
    }
    if (const int r = CompareBytes(&a.Record, &b.Record, 32); r != 0) {
        return r;
    }
    // The test at the top has made sure that both sides have this pointer or neither has, so
    // checking one side is enough here and for the nodes below.
    if (a.Observation != nullptr) {
        if (const int r = CompareBytes(a.Observation, b.Observation, sizeof(sObsDef)); r != 0) {
            return r;
        }
    }
    if (a.FromNode != nullptr) {
        if (const int r = CompareBytes(a.FromNode, b.FromNode, sizeof(sNodeDef)); r != 0) {
            return r;
        }
    }
    if (a.ToNode != nullptr) {
        if (const int r = CompareBytes(a.ToNode, b.ToNode, sizeof(sNodeDef)); r != 0) {
            return r;
        }
    }
    // Starts behind the gap at bytes 32 to 43; this offset and the 32 above must follow any change
    // to the record's layout.
    const auto* tailA = reinterpret_cast<const unsigned char*>(&a.Record) + 44;
    const auto* tailB = reinterpret_cast<const unsigned char*>(&b.Record) + 44;
    return CompareBytes(tailA, tailB, sizeof(sAdjustObsRecord) - 44);
}
