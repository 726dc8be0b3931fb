// The echo-sounder worker: opens the data buffers of table 2 and walks, on
// every pass and under the document lock, each selected system's buffer. A
// record counts only when it belongs to the system's observation and is
// later than the last one taken, so that a ring read twice never adds a
// sample twice. Each record is copied whole out of the buffer under its
// shared lock before any field of it is looked at, and judged, decoded and
// stored from that copy alone: a peer rewriting the record meanwhile changes
// nothing we read twice. Every beam entry goes through the bounded accessor
// over the copy. Counts, record sizes
// and record addresses come from the buffer's checked copy of its layout,
// taken at the lock, so they agree with each other for the whole pass
// whatever a peer writes meanwhile.
#include "display/app/marivane/worker_thread.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "display/app/marivane/controller_value_limits.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/app/selected_system_set.h"
#include "display/app/wcd_long.h"
#include "display/framework/broken_buffer.h"
#include "display/framework/buffer_names.h"
#include "display/framework/dsp_app.h"
#include "display/framework/dsp_fault_log.h"
#include "display/framework/dsp_locks.h"
#include "display/framework/dsp_names.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "survey_config/computations/node_result.h"
#include "survey_config/lists/obs_calibration.h"
#include "survey_config/records/beam_entries.h"
#include "survey_config/records/live_records.h"
#include "survey_config/records/record_types.h"
#include "survey_config/units/quantity_types.h"

using Zav::display::BufferLockGuard;
using Zav::display::DocumentLockGuard;
using Zav::display::Waits;
using Zav::marivane::DepthRefusal;
using Zav::marivane::TimeRefusal;

namespace {

// Logs a refused record when there is a reason; whether it was refused.
// Each record type and reason is a kind of its own: one line of a kind per
// interval at most, with the count of those left out, and a flood of one
// kind never hides another.
bool Refused(const char* what, int obsId, const char* reason)
{
    if (reason == nullptr) {
        return false;
    }
    Zav::display::LogFaultOfKind(std::string(what) + ": " + reason, QLog::Warning,
                                 "Display worker: %s record of observation %d refused: %s", what, obsId, reason);
    return true;
}

constexpr const char* kUnknownObservation = "no observation of the survey has this id";
constexpr const char* kLongerThanDecoded = "the table's records are longer than the display decodes";

// The largest records the display decodes: a beam record up to the last beam
// a system can have selected, and a samples record of the longest water
// column the painter draws, in the widest sample type. Longer records are
// refused before they are copied, so a record size a peer writes never
// becomes an allocation of its choosing.
constexpr std::size_t kMaxBeamRecordSize =
    sizeof(sBeamRecordHead) + static_cast<std::size_t>(kMaxSelectableBeams) * sizeof(sEchoSounderBeamEntry);
constexpr std::size_t kMaxSamplesRecordSize =
    sizeof(sRawSamplesRecord) + 4 * static_cast<std::size_t>(CWcdPingPainter::kMaxMergedSamples);
// The longest record of any table the display reads: a data buffer whose
// layout claims longer records is refused when the lock reads it, so that a
// table of no usable slot is said rather than passed over in silence.
constexpr std::size_t kLargestDecodedRecordSize = std::max(kMaxBeamRecordSize, kMaxSamplesRecordSize);
static_assert(kLargestDecodedRecordSize <= Zav::MultiIPCBuffer::kAnyRecordSize);
constexpr const char* kNotFinite = "the depth is not a finite number";

// Refused() for a table whose records are longer than the display decodes,
// with the size and the limit; whether it was refused.
bool RefusedLonger(const char* what, int obsId, std::uint32_t recordSize, std::size_t largest)
{
    if (recordSize <= largest) {
        return false;
    }
    Zav::display::LogFaultOfKind(std::string(what) + ": " + kLongerThanDecoded, QLog::Warning,
                                 "Display worker: %s record of observation %d refused: %s (%lu bytes, at most %lu)",
                                 what, obsId, kLongerThanDecoded, static_cast<unsigned long>(recordSize),
                                 static_cast<unsigned long>(largest));
    return true;
}

CZAVTime NowUtc()
{
    CZAVTime now;
    now.SetNowUtc();
    return now;
}

constexpr int kDepthRecord = '0';
constexpr int kMultibeamRecord = '7';
constexpr int kMultiTransducerRecord = 'S';
constexpr int kRawSamplesRecord = 'd';
constexpr int kFirstDataBufferRecord = 8;

// Whether a record of time `time` is later than the last one taken.
bool IsLater(const CZAVTime& time, const CZAVTime& last)
{
    const CZAVTime unset;
    if (time == unset) {
        return false;
    }
    return last == unset || time > last;
}

// Whether every value is finite in single precision.
template <std::size_t N>
bool AllFinite(const float (&values)[N])
{
    for (float value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// The slots of a table in the order their records were written: a ring from
// its oldest slot to its latest, a plain table from the first record to its
// count. Calls `visit(slot)` with zero-based slots.
template <class Visit>
void WalkRecords(const CIpcBuffer& buffer, int t, Visit visit)
{
    const std::uint32_t n = std::min(buffer.GetRecordCount(t), buffer.GetSlotCount(t));
    std::uint32_t start = 0;
    if (buffer.IsRingTable(t) && n == buffer.GetSlotCount(t)) {
        // The oldest record follows the latest (numbered from 1, 0: none).
        const int latest = buffer.GetLatestRecordNumber(t);
        start = latest >= 1 && static_cast<std::uint32_t>(latest) <= n ? static_cast<std::uint32_t>(latest) % n : 0;
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        visit((start + k) % n);
    }
}

} // namespace

bool& CWorkerThread::SoundVelocityReadersStale()
{
    static bool stale = false;
    return stale;
}

CWorkerThread::CWorkerThread()
{
    m_nDataMode = 3;
    m_DataBuffers.InitHashTable(17);
}

CWorkerThread::~CWorkerThread()
{
    CloseDataBuffers();
    delete m_pFirstNamedBuffer;
    delete m_pComputationResults;
}

void CWorkerThread::CloseDataBuffers()
{
    for (POSITION position = m_DataBuffers.GetStartPosition(); position != nullptr;) {
        CString name;
        CIpcBuffer* buffer = nullptr;
        m_DataBuffers.GetNextAssoc(position, name, buffer);
        delete buffer;
    }
    m_DataBuffers.RemoveAll();
}

CMarivaneDoc* CWorkerThread::Document() const
{
    return dynamic_cast<CMarivaneDoc*>(m_pDoc);
}

CIpcBuffer* CWorkerThread::FindDataBuffer(const CString& name) const
{
    CIpcBuffer* buffer = nullptr;
    return m_DataBuffers.Lookup(name, buffer) ? buffer : nullptr;
}

void CWorkerThread::OpenDataBuffer(const CString& name)
{
    auto* buffer = new CIpcBuffer(name, 0);
    buffer->SetLargestRecordSize(static_cast<std::uint32_t>(kLargestDecodedRecordSize));
    CIpcBuffer* previous = nullptr;
    if (m_DataBuffers.Lookup(name, previous)) {
        delete previous;
    }
    m_DataBuffers.SetAt(name, buffer);
}

int CWorkerThread::Initialize()
{
    if (!CDspWorkerThread::Initialize()) {
        return 0;
    }
    CIpcBuffer* settings = SettingsBuffer();
    BufferLockGuard settingsLock(settings);
    if (!settingsLock.Held()) {
        return 0;
    }
    if (m_beforeNamesRead) {
        m_beforeNamesRead();
    }
    const std::uint32_t n = settings->GetTableCount() >= 2
                                ? std::min(settings->GetRecordCount(2), settings->GetSlotCount(2))
                                : 0u;
    // The name of record r; false when its copy was not whole: the settings
    // buffer is broken, which ends the start as any broken buffer does (a
    // name read as empty would start the display without the buffer).
    const auto nameAt = [&](int r, CString& name) {
        const Zav::display::BufferNameRead read = Zav::display::ReadBufferName(*settings, r);
        switch (read.copy) {
        case CIpcBuffer::RecordCopy::Done:
            name = read.name;
            return true;
        case CIpcBuffer::RecordCopy::NoSuchRecord:
            name.Empty();
            return true;
        case CIpcBuffer::RecordCopy::NotWhole:
            break;
        }
        Zav::display::NoteBrokenBuffer(*settings);
        return false;
    };
    const int last = static_cast<int>(std::min<std::uint32_t>(n, kFirstDataBufferRecord - 1 + kMaxDataBuffers));
    CString name;
    for (int r = kFirstDataBufferRecord; r <= last; ++r) {
        if (!nameAt(r, name)) {
            return 0;
        }
        if (!name.IsEmpty()) {
            OpenDataBuffer(name);
        }
    }
    if (n >= 1) {
        if (!nameAt(1, name)) {
            return 0;
        }
        delete m_pFirstNamedBuffer;
        m_pFirstNamedBuffer = name.IsEmpty() ? nullptr : new CIpcBuffer(name, 0);
    }
    if (n >= 2) {
        if (!nameAt(2, name)) {
            return 0;
        }
        delete m_pComputationResults;
        m_pComputationResults = name.IsEmpty() ? nullptr : new CIpcBuffer(name, 0);
    }
    return 1;
}

double CWorkerThread::TransducerHeight(const sSystemData& system)
{
    CMarivaneDoc& doc = *Document();
    const int nodeId = system.pObsDef->Node1;
    const sNodeDef* node = nodeId > 0 ? doc.m_NodeDefList.Find(nodeId) : nullptr;
    const double stored = node != nullptr ? node->Z : 0.0;
    BufferLockGuard resultsLock(m_pComputationResults);
    if (!resultsLock.Held()) {
        return 0.0;
    }
    sAdjustNodeResult result;
    InitAdjustNodeResult(&result, nodeId, 0);
    if (nodeId > 0 && doc.m_AdjDefList.FindNodeResult(m_pComputationResults, -1, nodeId, nullptr, &result, 0) != nullptr) {
        return result.Height;
    }
    return stored;
}

int CWorkerThread::ReadData()
{
    CMarivaneDoc* doc = Document();
    if (doc == nullptr) {
        return 0;
    }
    doc->RefreshSoundVelocityReaders(SoundVelocityReadersStale());
    DocumentLockGuard documentLock(m_pDocLock, Waits().documentLockMs);
    if (!documentLock.Held()) {
        return 0;
    }
    bool taken = false;
    for (const auto& [id, entry] : doc->m_SelectedSystems) {
        sSystemData* system = doc->GetSystemData(id);
        if (system == nullptr || system->pObsDef == nullptr) {
            continue;
        }
        const CString name(std::string(system->pObsDef->BufferName,
                                       strnlen(system->pObsDef->BufferName, sizeof system->pObsDef->BufferName))
                               .c_str());
        CIpcBuffer* buffer = FindDataBuffer(name);
        if (buffer == nullptr) {
            continue;
        }
        const double height = TransducerHeight(*system);
        BufferLockGuard bufferLock(buffer);
        if (!bufferLock.Held()) {
            continue;
        }
        taken |= ReadSystemBuffer(*buffer, *system, height, entry.selectedBeam);
    }
    return taken ? 1 : 0;
}

bool CWorkerThread::ReadSystemBuffer(CIpcBuffer& buffer, sSystemData& system, double height, int selectedBeam)
{
    const std::uint32_t tables = buffer.GetTableCount();
    bool taken = false;
    for (std::uint32_t b = 0; b < tables; ++b) {
        const int t = static_cast<int>(b) + 1;
        switch (buffer.GetTableId(t)) {
        case kDepthRecord:
            taken |= ReadDepthTable(buffer, t, system, height);
            break;
        case kMultibeamRecord:
        case kMultiTransducerRecord:
            taken |= ReadBeamTable(buffer, t, buffer.GetTableId(t), system, height, selectedBeam);
            break;
        case kRawSamplesRecord:
            ReadSamplesTable(buffer, t, system);
            break;
        default:
            break;
        }
        // A copy that met a shrink by another process: the buffer is broken
        // for the worker, as a lock refused on a broken object is, and the
        // rest of it is not read.
        if (buffer.CopyBroken()) {
            Zav::display::NoteBrokenBuffer(buffer);
            return false;
        }
    }
    return taken;
}

bool CWorkerThread::ReadDepthTable(CIpcBuffer& buffer, int t, sSystemData& system, double height)
{
    CMarivaneDoc& doc = *Document();
    sObsDef* obs = system.pObsDef;
    const double heightFactor = GetQuantityConversionFactor(kQuantitySurveyUnit, obs->QuantityType);
    const double metresToDisplay = GetQuantityConversionFactor(kQuantitySurveyUnit, doc.m_ViewProperties.VP_Unit);
    const double scale = metresToDisplay * GetQuantityConversionFactor(obs->QuantityType, kQuantitySurveyUnit);
    const CZAVTime now = NowUtc();
    bool taken = false;
    WalkRecords(buffer, t, [&](std::uint32_t slot) {
        sSinglebeamRecord record{};
        // A shrink by another process met during the copy: zeros, not a record.
        if (buffer.ReadRecord(t, static_cast<int>(slot) + 1, &record, sizeof record) != CIpcBuffer::RecordCopy::Done) {
            return;
        }
        if (record.ObsId != obs->Id) {
            // Another observation's record is not this system's; one of no
            // observation at all is garbage.
            if (doc.m_ObsDefList.Find(record.ObsId) == nullptr) {
                Refused("depth", record.ObsId, kUnknownObservation);
            }
            return;
        }
        CZAVTime time;
        GetRecordTime(time, kDepthRecord, &record);
        // An impossible time would otherwise become the newest time and
        // shut out every good record after it.
        if (Refused("depth", obs->Id, TimeRefusal(time, now)) || !IsLater(time, system.lastDepthTime)) {
            return;
        }
        if (!std::isfinite(record.Depth)) {
            Refused("depth", obs->Id, kNotFinite);
            return;
        }
        double d = record.Depth;
        doc.EvaluateDepthRecord(obs, record, &d, SoundVelocityReadersStale());
        // The track keeps single precision: a value beyond it would be drawn
        // as an infinite depth.
        const float coefficients[5] = {static_cast<float>(d), static_cast<float>(obs->Scale),
                                       static_cast<float>(obs->Offset2), static_cast<float>(height * heightFactor),
                                       static_cast<float>(scale)};
        if (Refused("depth", obs->Id,
                    AllFinite(coefficients) ? DepthRefusal(coefficients[0], coefficients[1], coefficients[2],
                                                           coefficients[3], coefficients[4], metresToDisplay)
                                            : kNotFinite)) {
            return;
        }
        system.lastDepthTime = time;
        doc.AppendSample(system, record.PingNumber, coefficients[0], coefficients[1], coefficients[2],
                         coefficients[3], coefficients[4]);
        taken = true;
    });
    return taken;
}

bool CWorkerThread::ReadBeamTable(CIpcBuffer& buffer, int t, int type, sSystemData& system, double height,
                                  int selectedBeam)
{
    CMarivaneDoc& doc = *Document();
    sObsDef* obs = system.pObsDef;
    const std::uint32_t recordSize = buffer.GetRecordSize(t);
    // Before the slots: records too long for a slot of the block leave it none.
    if (RefusedLonger("beam", obs->Id, recordSize, kMaxBeamRecordSize)) {
        return false;
    }
    const std::uint32_t n = std::min(buffer.GetRecordCount(t), buffer.GetSlotCount(t));
    if (n == 0) {
        return false;
    }
    // '7': the latest record; 'S': the first.
    std::uint32_t slot = 0;
    if (type == kMultibeamRecord) {
        const int latest = buffer.GetLatestRecordNumber(t);
        if (latest < 1 || static_cast<std::uint32_t>(latest) > n) {
            return false;
        }
        slot = static_cast<std::uint32_t>(latest) - 1;
    }
    if (recordSize < sizeof(sBeamRecordHead)) {
        Refused("beam", obs->Id, "the table's records are shorter than a beam record");
        return false;
    }
    const unsigned char* data = CopyRecord(buffer, t, slot, recordSize);
    if (data == nullptr) {
        return false;
    }
    sBeamRecordHead head{};
    std::memcpy(&head, data, sizeof head);
    if (head.ObsId != obs->Id) {
        if (doc.m_ObsDefList.Find(head.ObsId) == nullptr) {
            Refused("beam", head.ObsId, kUnknownObservation);
        }
        return false;
    }
    CZAVTime time;
    GetRecordTime(time, type, data);
    if (Refused("beam", obs->Id, TimeRefusal(time, NowUtc())) || !IsLater(time, system.lastDepthTime)) {
        return false;
    }
    const sEchoSounderBeamEntry* place = SelectBeamEntry(type, data, recordSize, selectedBeam);
    if (Refused("beam", obs->Id, place == nullptr ? "the record holds no entry for the selected beam" : nullptr)) {
        return false;
    }
    sEchoSounderBeamEntry entry{};
    std::memcpy(&entry, place, sizeof entry);
    if (Refused("beam", obs->Id,
                std::isfinite(head.SoundVelocity) ? nullptr : "the sound velocity is not a finite number")) {
        return false;
    }
    const int systemId = obs->SystemId;
    const double velocity = doc.m_HdrList.GetSystemSoundVelocity(
        systemId, head.SoundVelocity > 0.0 ? head.SoundVelocity : kDefaultSoundVelocity);
    double value = 0.0;
    if (type == kMultiTransducerRecord) {
        value = std::fabs(entry.Value1) * velocity;
    } else {
        switch (head.ValueKind) {
        case 0:
        case 3:
            value = entry.Value1;
            if (head.SampleRate != 0) {
                value /= head.SampleRate;
            }
            value *= velocity;
            break;
        case 2:
            value = entry.Value1 * velocity;
            break;
        case 1:
            value = entry.Value3;
            break;
        default:
            value = 0.0;
            break;
        }
    }
    if (Refused("beam", obs->Id, std::isfinite(value) && std::isfinite(velocity) ? nullptr : kNotFinite)) {
        return false;
    }
    const float coefficients[2] = {static_cast<float>(ApplyObsCalibration(value, obs)), static_cast<float>(height)};
    if (Refused("beam", obs->Id,
                AllFinite(coefficients) ? DepthRefusal(coefficients[0], 1.0, 0.0, coefficients[1], 1.0, 1.0)
                                        : kNotFinite)) {
        return false;
    }
    system.lastDepthTime = time;
    doc.AppendSample(system, head.PingNumber, coefficients[0], 1.0f, 0.0f, coefficients[1], 1.0f);
    return true;
}

void CWorkerThread::ReadSamplesTable(CIpcBuffer& buffer, int t, sSystemData& system)
{
    if (system.pWcdObsDef == nullptr) {
        return;
    }
    const std::uint32_t recordSize = buffer.GetRecordSize(t);
    // Before the slots: records too long for a slot of the block leave it none.
    if (RefusedLonger("water-column", system.pWcdObsDef->Id, recordSize, kMaxSamplesRecordSize)) {
        return;
    }
    if (std::min(buffer.GetRecordCount(t), buffer.GetSlotCount(t)) == 0) {
        return;
    }
    if (recordSize < sizeof(sRawSamplesRecord)) {
        Refused("water-column", system.pWcdObsDef->Id, "the table's records are shorter than a samples record");
        return;
    }
    const unsigned char* data = CopyRecord(buffer, t, 0, recordSize);
    if (data == nullptr) {
        return;
    }
    std::int32_t obsId = 0;
    std::memcpy(&obsId, data + offsetof(sRawSamplesRecord, ObsId), sizeof obsId);
    if (obsId != system.pWcdObsDef->Id) {
        if (Document()->m_ObsDefList.Find(obsId) == nullptr) {
            Refused("water-column", obsId, kUnknownObservation);
        }
        return;
    }
    CZAVTime time;
    GetRecordTime(time, kRawSamplesRecord, data);
    if (Refused("water-column", obsId, TimeRefusal(time, NowUtc())) || !IsLater(time, system.lastPingTime)) {
        return;
    }
    system.pings.push_back(std::make_unique<WaterColumnPing>());
    m_samplesDecoder.SetTargets(nullptr, system.pings.back().get());
    const int result = m_samplesDecoder.DecodeRawSamples(reinterpret_cast<const sRawSamplesRecord*>(data),
                                                         static_cast<std::size_t>(recordSize));
    m_samplesDecoder.SetTargets(nullptr, nullptr);  // the ping may be dropped below
    const WaterColumnPing& ping = *system.pings.back();
    const char* refusal = nullptr;
    if (result != BeamSamplesDecoder::kWaterColumnDecoded) {
        refusal = "the samples do not decode";
    } else if (!(std::isfinite(ping.sampleRate) && ping.sampleRate > 0.0 && std::isfinite(ping.soundSpeed) &&
                 ping.soundSpeed > 0.0)) {
        refusal = "the sample rate or sound speed is not positive";
    }
    if (!Refused("water-column", obsId, refusal)) {
        system.lastPingTime = time;
    } else {
        system.pings.pop_back();
    }
    while (system.pings.size() > CMarivaneDoc::kMaxPings) {
        system.pings.pop_front();
    }
}

const unsigned char* CWorkerThread::CopyRecord(const CIpcBuffer& buffer, int t, std::uint32_t slot,
                                               std::uint32_t recordSize)
{
    if (m_record.size() < recordSize) {
        m_record.resize(recordSize);
    }
    // A shrink by another process met during the copy: zeros, not a record.
    return buffer.ReadRecord(t, static_cast<int>(slot) + 1, m_record.data(), recordSize) == CIpcBuffer::RecordCopy::Done
               ? m_record.data()
               : nullptr;
}

int CWorkerThread::OnStop()
{
    PostCode(DSP_APP_STOP);
    return 1;
}

int CWorkerThread::OnRecord()
{
    PostCode(DSP_APP_RECORD);
    return 1;
}

int CWorkerThread::OnPause()
{
    PostCode(DSP_APP_PAUSE);
    return 1;
}

int CWorkerThread::OnPlay()
{
    PostCode(DSP_APP_PLAY);
    return 1;
}

UINT WorkerThreadProc(LPVOID param)
{
    auto* worker = new CWorkerThread;
    worker->Attach(static_cast<CDspDoc*>(param));
    worker->Run();
    worker->Detach();
    delete worker;
    return 0;
}
