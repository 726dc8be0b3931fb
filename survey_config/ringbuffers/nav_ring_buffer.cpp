// The navigation ring buffer: reading single records from the shared-memory
// tables of generic values, positions and depths, and the value at a time.
#include "survey_config/ringbuffers/nav_ring_buffer.h"

#include <cmath>
#include <cstring>

#include "survey_config/lists/obs_def.h"
#include "survey_config/records/live_records.h"
#include "survey_config/records/record_defaults.h"
#include "survey_config/ringbuffers/shared_record_search.h"

// Finds an observation's record in a shared-memory buffer, turns it into the common entry form,
// and computes a value for a requested time from the entries in the ring. AddFromSharedMemory
// chains ReadRecord, the validity test and Add, while the static readers leave the ring alone.
// GetValueAt takes a bracket and weights from the base, then applies offsets, range wrap, scale
// and lever arm in that order. The two converters read by byte offset and so depend on the exact
// record layouts.
IMPLEMENT_DYNCREATE(CNavRingBuffer, CObject)

namespace {

using Zav::RingBuffers::LockRelease;

// Both position readers match through this one test, so they agree on which records belong to an
// id.
bool PositionCarries(const sPositionRecord& record, int id)
{
    return record.ObsId1 == id || record.ObsId2 == id || record.ObsId3 == id;
}

} // namespace

void ConvertSinglebeamToNavEntry(const sSinglebeamRecord& record, sNavBufEntry& out)
{
    // Clearing first leaves the fields no copy below reaches, such as SecondId, at zero.
    out = sNavBufEntry{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    // The time starts at byte 2, so it is copied bytewise instead of being read through a typed
    // pointer.
    std::memcpy(&out.Time, bytes + 2, sizeof out.Time);
    std::memcpy(&out.ObsId, bytes + 20, sizeof out.ObsId);
    std::memcpy(&out.Value, bytes + 40, sizeof out.Value);
    // The record holds a double and the entry a float, so the value is read at full width before
    // it is narrowed.
    double quality = 0.0;
    std::memcpy(&quality, bytes + 48, sizeof quality);
    out.Quality = static_cast<float>(quality);
}

void ConvertPositionToNavEntry(const sPositionRecord& record, sNavBufEntry& out)
{
    out = sNavBufEntry{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    std::memcpy(&out.Time, bytes, sizeof out.Time);
    // This id is stored even when ReadRecord matched on one of the other two, so out.ObsId can
    // differ from the id asked for.
    std::memcpy(&out.ObsId, bytes + 64, sizeof out.ObsId);
    std::memcpy(&out.Value, bytes + 72, sizeof out.Value);
    std::memcpy(&out.Quality, bytes + 180, sizeof out.Quality);
    // Offset 40 lies four bytes into Carried; the 16 bytes end exactly at the entry's size of 56.
    std::memcpy(reinterpret_cast<unsigned char*>(&out) + 40, bytes + 16, 16);
}

bool CNavRingBuffer::ReadRecord(int observationId, CIpcBuffer& buffer, sNavBufEntry& out, int recordType)
{
    if (!buffer.Lock()) {
        return false;
    }
    LockRelease release(buffer);
    const std::uint32_t tables = buffer.GetTableCount();
    for (std::uint32_t b = 0; b < tables; ++b) {
        // Tables and records are addressed from 1, hence the shift here and the record loop
        // starting at 1.
        const int t = static_cast<int>(b) + 1;
        if (buffer.GetTableId(t) != recordType) {
            continue;
        }
        const std::uint32_t records = buffer.GetRecordCount(t);
        for (std::uint32_t r = 1; r <= records; ++r) {
            if (recordType == kNavRecordTypeGeneric) {
                sNavBufEntry entry{};
                const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(t, static_cast<int>(r), &entry, sizeof entry);
                if (copy == CIpcBuffer::RecordCopy::NotWhole) {
                    return false;  // met a shrink: the buffer is broken (CopyBroken)
                }
                // Leaves only the record loop, so later tables of the same type are still
                // searched, whereas NotWhole ends the whole search.
                if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
                    break;  // past the table's slots
                }
                // Records are read into a local, so out changes only on a match.
                if (entry.ObsId == observationId) {
                    out = entry;
                    return true;
                }
            } else if (recordType == kNavRecordTypePosition) {
                sPositionRecord record{};
                const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(t, static_cast<int>(r), &record, sizeof record);
                if (copy == CIpcBuffer::RecordCopy::NotWhole) {
                    return false;  // met a shrink: the buffer is broken (CopyBroken)
                }
                if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
                    break;  // past the table's slots
                }
                if (PositionCarries(record, observationId)) {
                    ConvertPositionToNavEntry(record, out);
                    return true;
                }
            } else if (recordType == kNavRecordTypeSinglebeam) {
                sSinglebeamRecord record;
                InitSinglebeamRecord(&record);
                const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(t, static_cast<int>(r), &record, sizeof record);
                if (copy == CIpcBuffer::RecordCopy::NotWhole) {
                    return false;  // met a shrink: the buffer is broken (CopyBroken)
                }
                if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
                    break;  // past the table's slots
                }
                if (record.ObsId == observationId) {
                    ConvertSinglebeamToNavEntry(record, out);
                    return true;
                }
            } else {
                // Other types, kNavRecordTypeValue among them, cannot be read one record at a time
                // here.
                return false;
            }
        }
    }
    return false;
}

int CNavRingBuffer::AddFromSharedMemory(int observationId, CIpcBuffer& buffer, sNavBufEntry& out, int recordType)
{
    if (!ReadRecord(observationId, buffer, out, recordType)) {
        return 0;
    }
    // By now out already holds the rejected entry, so a result of 0 does not mean that out is
    // unchanged.
    if ((m_nOptions & kOptionValidOnly) && !IsValidEntry(out)) {
        return 0;
    }
    return Add(out);
}

bool CNavRingBuffer::ReadPositionRecord(int observationId, CIpcBuffer& buffer, sPositionRecord& out)
{
    return Zav::RingBuffers::FindSharedRecord(
        buffer, kNavRecordTypePosition,
        [observationId](const sPositionRecord& record) { return PositionCarries(record, observationId); }, out);
}

bool CNavRingBuffer::GetValueAt(const CZAVTime& t, const sObsDef* obs, double& value, double a1, double a2,
                                int leverFlag) const
{
    if (!Zav::TimeParts::IsSet(t)) {
        return false;
    }
    CZAVTime tP;
    CZAVTime tQ;
    const sNavBufEntry* p = nullptr;
    const sNavBufEntry* q = nullptr;
    const int r = FindBracket(t, tP, tQ, p, q);
    if (r == 0) {
        return false;
    }
    // In FindBracketIndex a result of 1 means both ends are the same entry, so weights 0 and 1
    // take its value whole.
    double wP = 0.0;
    double wQ = 1.0;
    if (r != 1) {
        ComputeWeights(t, tP, tQ, wP, wQ);
    }
    const double w = m_dRangeWidth;
    const double vP = p->Value;
    double vQ = q->Value;
    // Takes the short way round the circle. With a width of 360, vP = 350 and vQ = 10, vQ becomes
    // 370; weights 0.25 and 0.75 give 365, which the wrap below brings to 5 instead of averaging
    // through 95.
    if (w > 0.0 && std::fabs(vQ - vP) > w / 2.0) {
        vQ = vQ > vP ? vQ - w : vQ + w;
    }
    double v = vP * wP + vQ * wQ;
    if (obs != nullptr) {
        v = v + obs->Offset2 + obs->Offset1;
    }
    if (w > 0.0) {
        // Both limits belong to the range: a value exactly at the maximum stays there and is not
        // turned into the minimum.
        while (v > m_dRangeMax) {
            v -= w;
        }
        while (v < m_dRangeMin) {
            v += w;
        }
    }
    // Scaling must follow the wrap because the range is kept in unscaled units. With a scale of
    // 0.1 the range is 0 to 3600, so 3650 wraps to 50 and becomes 5. A scale of 0 counts as none.
    if (obs != nullptr && obs->Scale != 0.0) {
        v = v * obs->Scale;
    }
    // A negative flag skips the move. Otherwise it applies even at zero angles, where the arm's z
    // alone shifts the value.
    if (leverFlag >= 0 && obs != nullptr && m_pLeverArm) {
        const int sense = ObsVerticalSense(obs->Type);
        if (sense != 0) {
            v = MoveHeightToReference(*m_pLeverArm, v, sense > 0, a1, a2, m_nRotationOrder);
        }
    }
    value = v;
    return true;
}
