// The two stored forms of the computation list: the block of the template
// file in every layout version (0..6, older usage records converted as they
// are read) and the table pairs of a shared-memory buffer; the usages'
// references turned into ids and back; the unit upgrade of version 5.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/file.h"
#include "survey_config/computations/adj_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/types/observation_type_properties.h"
#include "survey_config/units/quantity_types.h"

namespace {

// Write stamps this version, and ConvertPositionUnits treats a list that carries it as already
// converted.
constexpr std::uint8_t kCurrentVersion = 6;
// Shared-memory tables of one computation.
constexpr int kSetupTableId = 16;
// Each usage table directly follows the setup table of its computation; the reader pairs them by
// position.
constexpr int kUsageTableId = 18;
// Stored sizes.
constexpr UINT kSetupSize = sizeof(sAdjustSetup);
// Versions 0 and 1 store only this many bytes of the setup; Read sets some fields itself
// afterwards.
constexpr UINT kOldSetupSize = 168;
// Bytes that follow the setup in version 0. They are read only to move past them.
constexpr UINT kDroppedVersion0Bytes = 4 + 144;
constexpr UINT kUsageSize = sizeof(sAdjustObsRecord);
// Usage record size of versions 0 to 2.
constexpr UINT kOldUsageSize = 48;
constexpr int kSurveyUnit = 25;

// A short read counts as failure, which is how the end of the file is noticed.
bool ReadExact(CFile& file, void* destination, UINT length) { return file.Read(destination, length) == length; }

bool ReadInt(CFile& file, std::int32_t& value) { return ReadExact(file, &value, sizeof value); }

// Copies the bytes because a field in a stored record need not be aligned for its type. The caller
// must make sure that offset plus the size of T stays inside the buffer.
template <class T>
T At(const unsigned char* bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

void SetFlag(std::uint32_t& flags, std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// A stored float held as an integer setting: truncated, 0 for NaN, clamped
// to the int32 range.
std::int32_t Truncated(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // The constant rounds to 2147483648 as a float, the first value too large for an int32.
    // Casting such a value would be undefined, so the limits are tested before the cast. In range,
    // 2.9 gives 2 and -2.9 gives -2.
    if (value >= 2147483647.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// The common head of both old usage layouts (state, three flags, factors).
void ConvertOldHead(const unsigned char* bytes, sAdjustObsRecord& r)
{
    // The flags are not stored in bit order: offset 4 gives bit 0x1, offset 12 bit 0x4 and offset
    // 20 bit 0x2. The factors between them are copied byte for byte.
    r.State = At<std::int32_t>(bytes, 0);
    SetFlag(r.Flags, 0x1, At<std::int32_t>(bytes, 4) != 0);
    std::memcpy(&r.Factor1, bytes + 8, 4);
    SetFlag(r.Flags, 0x4, At<std::int32_t>(bytes, 12) != 0);
    std::memcpy(&r.Factor2, bytes + 16, 4);
    SetFlag(r.Flags, 0x2, At<std::int32_t>(bytes, 20) != 0);
}

// A usage record of `version` (bytes of its stored size) as the current
// record; `observation` supplies the default time-out of version 3.
sAdjustObsRecord ConvertUsage(const unsigned char* bytes, int version, const sObsDef& observation)
{
    // From version 4 on the stored bytes already have the current layout. Versions 4 and 5 may
    // still need their units converted, which ConvertPositionUnits does once the whole list is
    // read.
    if (version >= 4) {
        sAdjustObsRecord r;
        std::memcpy(&r, bytes, sizeof r);
        return r;
    }
    // Init supplies values for the fields that the old layouts do not have; the code below
    // overwrites those they do.
    sAdjustObs fresh;
    fresh.Init();
    sAdjustObsRecord& r = fresh.Record;
    ConvertOldHead(bytes, r);
    if (version == 3) {
        r.KindMode = At<std::uint32_t>(bytes, 24);
        std::memcpy(&r.AprioriSd, bytes + 28, 4);
        r.ObservationId = At<std::int32_t>(bytes, 32);
        r.TimeOut = At<float>(bytes, 52);
        // A stored 0 is replaced by the default for the observation's type, which is why the
        // observation has to be found before the record is converted.
        if (r.TimeOut == 0.0f) {
            r.TimeOut = GetDefaultTimeout(observation.Type);
        }
        SetFlag(r.Flags, 0x10, bytes[56] != 0);
        std::memcpy(&r.Scaled2, bytes + 64, 4);
        SetFlag(r.Flags, 0x20, bytes[68] != 0);
        // These two were stored as floats and are integers in the current record.
        r.Setting60 = Truncated(At<float>(bytes, 72));
        r.Setting64 = Truncated(At<float>(bytes, 76));
    } else {
        // Versions 0 to 2 store the time-out as an unsigned integer, so a stored 10 becomes 10.0.
        // The id sits at 36 here, not at 32 as in version 3.
        r.TimeOut = static_cast<float>(At<std::uint32_t>(bytes, 24));
        std::memcpy(&r.AprioriSd, bytes + 32, 4);
        r.ObservationId = At<std::int32_t>(bytes, 36);
    }
    r.TimeOut2 = 0.0f;
    return r;
}

std::int32_t StoredObservationId(const unsigned char* bytes, int version)
{
    // Reads the id straight from the stored bytes, because ConvertUsage needs the matching
    // observation before it can run. The offsets must agree with those ConvertUsage uses.
    return At<std::int32_t>(bytes, version >= 3 ? 32 : 36);
}

// Hands a new usage to the computation; a refused one is freed.
void AddUsage(CAdjustDef& definition, const sAdjustObsRecord& record, sObsDef* observation, sNodeDef* from,
              sNodeDef* to)
{
    // AddObservation can change the record on the way in, for instance by raising the time-out to
    // the setup's floor, and it refuses a second usage of the same observation.
    auto usage = std::make_unique<sAdjustObs>();
    usage->Record = record;
    usage->Observation = observation;
    usage->FromNode = from;
    usage->ToNode = to;
    if (definition.AddObservation(usage.get())) {
        usage.release();
    }
}

sNodeDef* FindNode(const CNodeDefList* nodes, int id) { return nodes != nullptr ? nodes->Find(id) : nullptr; }

} // namespace

bool CAdjDefList::Write(CFile& file)
{
    // Writing also moves the list itself to the current version, because the records below are
    // written in the current layout.
    version_ = kCurrentVersion;
    file.Write(&version_, 1);
    const auto count = static_cast<std::int32_t>(GetCount());
    file.Write(&count, sizeof count);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        file.Write(&definition->Setup(), kSetupSize);
        const auto usages = static_cast<std::int32_t>(definition->GetUsageCount());
        file.Write(&usages, sizeof usages);
        for (POSITION u = definition->GetFirstUsagePosition(); u != nullptr;) {
            // Node ids in the file are not relied on: Read takes both nodes from the Node1 and
            // Node2 of the observation.
            const sAdjustObsRecord record = definition->GetNextUsage(u)->ToRecord(false);
            file.Write(&record, kUsageSize);
        }
    }
    return true;
}

// Appends to whatever the list holds already, and the two closing steps then run over the whole
// list. Returns false when the data ended early; the computations read completely before that
// point stay in the list.
bool CAdjDefList::Read(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations, bool readVersion)
{
    version_ = 0;
    // Without a version byte to read, the block is taken as version 0, the oldest layout.
    bool whole = !readVersion || ReadExact(file, &version_, 1);
    const int version = version_;
    std::int32_t count = 0;
    whole = whole && ReadInt(file, count);
    // The buffer has the size of the current record and also takes the smaller old one.
    const UINT usageSize = version >= 3 ? kUsageSize : kOldUsageSize;
    unsigned char stored[kUsageSize];
    // A computation cut short by the end of the file ends the read: the
    // count comes from the file and may promise far more than it holds.
    for (std::int32_t i = 0; whole && i < count; ++i) {
        auto definition = std::make_unique<CAdjustDef>();
        sAdjustSetup& setup = definition->Setup();
        if (version >= 2) {
            whole = ReadExact(file, &setup, kSetupSize);
        } else {
            whole = ReadExact(file, &setup, kOldSetupSize);
            // These versions have no priorities. A negative priority in class 1 makes
            // NormalisePriorities rank the computations in list order.
            setup.ObsFlags = 0;
            setup.Priority = -1;
            setup.PriorityClass = 1;
        }
        setup.Validate();
        if (whole && version == 0) {
            unsigned char dropped[kDroppedVersion0Bytes];
            whole = ReadExact(file, dropped, sizeof dropped);
        }
        std::int32_t usages = 0;
        whole = whole && ReadInt(file, usages);
        for (std::int32_t u = 0; whole && u < usages; ++u) {
            whole = ReadExact(file, stored, usageSize);
            // The record has been read by now even if there is nothing to match it with. Skipping
            // the read itself would leave the file position wrong for the next computation.
            if (!whole || observations == nullptr) {
                continue;
            }
            sObsDef* observation = observations->Find(StoredObservationId(stored, version));
            // A usage of an unknown observation is dropped without failing the read.
            if (observation == nullptr) {
                continue;
            }
            AddUsage(*definition, ConvertUsage(stored, version, *observation), observation,
                     FindNode(nodes, observation->Node1), FindNode(nodes, observation->Node2));
        }
        // A computation cut short is freed, not appended with part of its usages.
        if (whole) {
            Append(definition.release());
        }
    }
    // The order matters: the conversion sets the version to 6, and NormalisePriorities would then
    // no longer see that an old list has to be renumbered.
    NormalisePriorities();
    ConvertPositionUnits(observations);
    return whole;
}

// Writes two tables per computation, the setup and then its usages. The usage table is created
// even when there are no usages, since the reader counts on strict pairs.
bool CAdjDefList::WriteToSharedMemory(CIpcBuffer& buffer) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        const int setupId = kSetupTableId;
        const UINT setupSize = kSetupSize;
        const int setupTable = buffer.CreateTables(1, &setupId, &setupSize, &setupSize);
        if (buffer.WriteRecord(setupTable, 1, &definition->Setup(), kSetupSize) == 0) {
            return false;  // lost to a shrink by another process (CIpcBuffer::CopyBroken)
        }
        buffer.SetRecordCount(setupTable, 1);

        const int usageId = kUsageTableId;
        // The table is sized for every usage; the record count set after the loop tells how many
        // were really written.
        const UINT usageBytes = kUsageSize * static_cast<UINT>(definition->GetUsageCount());
        const UINT usageSize = kUsageSize;
        const int usageTable = buffer.CreateTables(1, &usageId, &usageBytes, &usageSize);
        int written = 0;
        for (POSITION u = definition->GetFirstUsagePosition(); u != nullptr;) {
            // The node ids are needed here, because ReadFromSharedMemory looks the nodes up by
            // FromNodeId and ToNodeId.
            const sAdjustObsRecord record = definition->GetNextUsage(u)->ToRecord(true);
            if (buffer.WriteRecord(usageTable, written + 1, &record, kUsageSize) == 0) {
                // A broken copy ends the whole write. Any other failure skips just this record,
                // and since the count does not advance, the next usage takes the same slot and the
                // records stay without gaps.
                if (buffer.CopyBroken()) {
                    return false;
                }
                continue;
            }
            ++written;
        }
        buffer.SetRecordCount(usageTable, static_cast<std::uint32_t>(written));
    }
    return true;
}

bool CAdjDefList::ReadFromSharedMemory(CIpcBuffer& buffer, int firstTable, const CObsDefList* observations,
                                       const CNodeDefList* nodes)
{
    const long long n = buffer.GetTableCount();
    if (firstTable >= 1 && n >= firstTable) {
        // An odd table at the end has no partner and is ignored: with 7 tables and firstTable 3,
        // the pairs are (3, 4) and (5, 6).
        const long long pairs = (n - firstTable + 1) / 2;
        for (long long k = 0; k < pairs; ++k) {
            const int setupTable = static_cast<int>(firstTable + 2 * k);
            const int usageTable = setupTable + 1;
            auto definition = std::make_unique<CAdjustDef>();
            sAdjustSetup& setup = definition->Setup();
            // Replaces the constructor's defaults, so that a table without a slot yields zeros and
            // not default settings.
            std::memset(&setup, 0, sizeof setup);
            // A copy that met a shrink by another process (CIpcBuffer::
            // CopyBroken) ends the read: no definition is made of it.
            // A table with no slot leaves the setup zeros.
            if (buffer.ReadRecord(setupTable, 1, &setup, kSetupSize) == CIpcBuffer::RecordCopy::NotWhole) {
                // Computations appended before this point stay in the list, and the version is
                // left as it was.
                return false;
            }
            // Without an observation list the setups are still read, and the computations simply
            // have no usages.
            if (observations != nullptr) {
                const std::uint32_t count =
                    std::min(buffer.GetRecordCount(usageTable), buffer.GetSlotCount(usageTable));
                // Records are numbered from 1. The count is limited to the slots that exist, so an
                // overstated record count cannot lead past the table.
                for (std::uint32_t r = 1; r <= count; ++r) {
                    sAdjustObsRecord record{};
                    const CIpcBuffer::RecordCopy copy =
                        buffer.ReadRecord(usageTable, static_cast<int>(r), &record, kUsageSize);
                    if (copy == CIpcBuffer::RecordCopy::NotWhole) {
                        return false;
                    }
                    if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
                        break;  // past the table's slots
                    }
                    sObsDef* observation = observations->Find(record.ObservationId);
                    if (observation == nullptr) {
                        continue;
                    }
                    AddUsage(*definition, record, observation, FindNode(nodes, record.FromNodeId),
                             FindNode(nodes, record.ToNodeId));
                }
            }
            Append(definition.release());
        }
    }
    // The records come in the current layout, so neither renumbering nor unit conversion follows.
    version_ = kCurrentVersion;
    return true;
}

// Both confirmations are required because afterwards the usages hold no pointers. ResolveIds is
// the way back.
bool CAdjDefList::ReplaceReferencesByIds(bool confirm1, bool confirm2)
{
    if (!confirm1 || !confirm2) {
        return false;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        for (POSITION u = definition->GetFirstUsagePosition(); u != nullptr;) {
            sAdjustObs* usage = definition->GetNextUsage(u);
            // Must come before the pointers are cleared, as the record takes its ids from them.
            usage->Record = usage->ToRecord(true);
            usage->Observation = nullptr;
            usage->FromNode = nullptr;
            usage->ToNode = nullptr;
        }
    }
    return true;
}

namespace {

// Resolves every usage of every computation with `find` (which sets the
// references and answers whether the observation was found); deletes the
// usages it does not find.
template <class Find>
bool ResolveEach(CAdjDefList& list, Find find)
{
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        CAdjustDef* definition = list.GetNextDef(position);
        for (POSITION u = definition->GetFirstUsagePosition(); u != nullptr;) {
            // GetNextUsage has already moved u to the next usage, so the current one can be
            // removed without losing the place in the list.
            const POSITION current = u;
            sAdjustObs* usage = definition->GetNextUsage(u);
            if (!find(*usage)) {
                definition->RemoveObservationAt(current);
            }
        }
    }
    return true;
}

} // namespace

// Works from the ids held in the record, as ReplaceReferencesByIds leaves them. Only a missing
// observation removes a usage; the result of the node lookups is not checked.
bool CAdjDefList::ResolveIds(const CNodeDefList* nodes, const CObsDefList* observations)
{
    if (nodes == nullptr || observations == nullptr) {
        return false;
    }
    return ResolveEach(*this, [&](sAdjustObs& usage) {
        usage.Observation = observations->Find(usage.Record.ObservationId);
        if (usage.Observation == nullptr) {
            return false;
        }
        usage.FromNode = nodes->Find(usage.Record.FromNodeId);
        usage.ToNode = nodes->Find(usage.Record.ToNodeId);
        return true;
    });
}

// Differs from ResolveIds in where the nodes come from: they follow Node1 and Node2 of the
// observation found, not the ids in the record.
bool CAdjDefList::ResolveReferences(const CNodeDefList* nodes, const CObsDefList* observations)
{
    if (nodes == nullptr || observations == nullptr) {
        return false;
    }
    return ResolveEach(*this, [&](sAdjustObs& usage) {
        usage.Observation = observations->Find(usage.ObservationId());
        if (usage.Observation == nullptr) {
            return false;
        }
        usage.FromNode = nodes->Find(usage.Observation->Node1);
        usage.ToNode = nodes->Find(usage.Observation->Node2);
        return true;
    });
}

// Scales the stored values in place and returns the number of usages changed. It keeps no mark of
// its own, so a second call would scale again; the list's version guards against that. A null
// argument falls back to the list given to SetContext.
int CAdjustDef::ConvertPositionUnits(const CObsDefList* observations)
{
    const CObsDefList* list = observations != nullptr ? observations : observations_;
    if (list == nullptr) {
        return 0;
    }
    int changed = 0;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        auto* usage = static_cast<sAdjustObs*>(usages_.GetNext(position));
        const sObsDef* observation = usage->Observation;
        if (observation == nullptr) {
            continue;
        }
        const int type = observation->Type;
        if (type != 30 && type != 31 && type != 32 && type != 68 && type != 69) {
            continue;
        }
        // The first observation of type 32 in the same system decides the unit for all five types,
        // so a system without one is left as it is.
        const sObsDef* height = list->FindNthOfSystem(observation->SystemId, 32, 1);
        if (height == nullptr) {
            continue;
        }
        const double factor = GetQuantityConversionFactor(kSurveyUnit, height->QuantityType);
        // 0 is treated as no usable conversion; multiplying by it would wipe the values. With a
        // factor of 2, a deviation of 0.5 becomes 1.0.
        if (factor == 0.0 || factor == 1.0) {
            continue;
        }
        sAdjustObsRecord& r = usage->Record;
        r.AprioriSd = static_cast<float>(r.AprioriSd * factor);
        r.Scaled1 = static_cast<float>(r.Scaled1 * factor);
        r.Scaled2 = static_cast<float>(r.Scaled2 * factor);
        ++changed;
    }
    return changed;
}

int CAdjDefList::ConvertPositionUnits(const CObsDefList* observations)
{
    // Without observations the version is not raised either, so a later call that has them can
    // still convert.
    if (observations == nullptr || version_ >= kCurrentVersion) {
        return 0;
    }
    int changed = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        changed += GetNextDef(position)->ConvertPositionUnits(observations);
    }
    version_ = kCurrentVersion;
    return changed;
}
