// The simulated survey's tables: built from the survey configuration's own
// records and lists and written with their shared-memory writers, so that
// the display reads exactly what a controller would give it.
#include "tools/simulated_survey.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "display/framework/controller_records.h"
#include "survey_config/computations/adjust_records.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_record_ids.h"
#include "survey_config/lists/es_dtm_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"

namespace Zav::tools {
namespace {

// Builds each settings table in memory and copies it out through TableWriter while the caller
// holds the settings lock. The constructor fixes the buffer names first, because table 2, the
// observation records and the live buffers all refer to the same names by position. Publish() then
// lays out the tables once and fills them through WriteAll(), and RenameSystem() later refreshes
// the system table alone. Results and fixes go to buffers of their own and do not depend on
// Publish().
constexpr std::uint32_t kNameRecordSize = 16;
constexpr std::uint32_t kTextRecordSize = 260;
constexpr std::uint32_t kAdjustSetupSize = sizeof(sAdjustSetup);
constexpr std::uint32_t kAdjustObsSize = sizeof(sAdjustObsRecord);
constexpr std::uint32_t kSurveyStateSize = 4;
constexpr int kSysTypeMultibeamSystem = 20;

// Clears the whole field first and copies at most size - 1 bytes, so the text always ends in a
// zero and no old bytes stay behind it. Longer text is cut without notice. The field must have at
// least one byte, since size - 1 would wrap for zero.
template <class Text>
void CopyText(char* field, std::size_t size, const Text& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Always gives a full 260-byte record, because the callers pass kTextRecordSize as the length
// whatever the text holds. At most 259 bytes of text are kept, leaving a closing zero.
std::vector<unsigned char> TextRecord(const std::string& text)
{
    std::vector<unsigned char> record(kTextRecordSize, 0);
    std::memcpy(record.data(), text.data(), std::min<std::size_t>(text.size(), kTextRecordSize - 1));
    return record;
}

} // namespace

// The counter is shared by the whole process and atomic, so two threads or two surveys never draw
// the same number. Digits are put in front as they are split off: 35 gives "z", 36 gives "10". The
// loop tests at its end so that number 0 still yields the digit "0".
std::string ShortUniqueBufferName()
{
    static std::atomic<unsigned> counter{0};
    unsigned n = counter++;
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
        n /= 36;
    } while (n != 0);
    std::string name = ShortBufferNameMarker(static_cast<DWORD>(::getpid())) + digits;
    // With a seven-digit process id the marker takes 10 characters and leaves three digits, enough
    // for the numbers 0 to 46655. The next name would have 14 characters and throws here instead
    // of being cut into a duplicate.
    if (name.size() > 13) {
        throw std::length_error("buffer name longer than 13 characters");
    }
    return name;
}

// The underscore closes the process id, so the marker of process 12 ("zt12_") is not also the
// start of a name made by process 123 ("zt123_").
std::string ShortBufferNameMarker(DWORD processId)
{
    return "zt" + std::to_string(processId) + "_";
}

// The parameter `stopped` is moved into stopped_, so settings_ must be given the member. That
// works only because stopped_ is declared before settings_ in the class; swapping the two
// declarations would pass on a function not yet constructed.
SimulatedSurvey::SimulatedSurvey(const std::string& settingsName, DWORD lockTimeoutMs, std::function<bool()> stopped)
    : lockTimeoutMs_(lockTimeoutMs), stopped_(std::move(stopped)), settings_(settingsName, lockTimeoutMs, stopped_),
      systemNames_{"SB 200 kHz", "SB 33 kHz", "MB 400 kHz"}
{
    // Table 2: program (1), computation results (2), nothing (3), results
    // (4), fix (5), two further buffers (6, 7), then one data buffer per
    // system (8 ...).
    for (int r = 1; r <= 7 + kSystemCount; ++r) {
        // Record r lands at index r - 1, and the empty entry for record 3 keeps the later ones in
        // place. With three systems there are ten names, and the data buffers sit at indexes 7 to
        // 9.
        names_.push_back(r == 3 ? std::string() : ShortUniqueBufferName());
    }
    results_ = std::make_unique<TableWriter>(names_[3], lockTimeoutMs_, stopped_);
    // One hold covers both tables and the zeroed header, so a reader that takes the lock does not
    // find the header table before its record is written.
    results_->LockOrThrow();
    results_->AddTable(1, 1, sizeof(Zav::display::sResultsRecord));
    const int header = results_->AddTable(2, 1, Zav::display::kResultsHeaderSize);
    const std::vector<unsigned char> zeros(Zav::display::kResultsHeaderSize, 0);
    results_->WriteRecord(header, 1, zeros.data(), static_cast<std::uint32_t>(zeros.size()));
    results_->Unlock();
    fix_ = std::make_unique<TableWriter>(names_[4], lockTimeoutMs_, stopped_);
    fix_->AddTable(1, 1, sizeof(Zav::display::sFixRecord));
}

SimulatedSurvey::~SimulatedSurvey() = default;

void SimulatedSurvey::CheckObjectsWhole() const
{
    // computation_ is null and data_ is empty until StartLive() has run, so the loop below skips
    // null writers and the check can be made at any time after construction.
    std::vector<const TableWriter*> writers = {&settings_, results_.get(), fix_.get(), computation_.get()};
    for (const auto& data : data_) {
        writers.push_back(data.get());
    }
    for (const TableWriter* writer : writers) {
        if (writer == nullptr) {
            continue;
        }
        const CIpcBuffer& buffer = writer->Buffer();
        std::string why;
        // An empty answer means that nothing broken was found. The first broken object ends the
        // check, so buffers later in the list go unexamined in that call.
        const std::string object = buffer.FindBrokenObject(&why);
        if (!object.empty()) {
            throw std::runtime_error("the buffer " + std::string(buffer.GetName().GetString()) + " is broken: " +
                                     object + " was found broken (" + why + ")");
        }
    }
}

// May be called again: the tables are laid out only the first time, while the records are
// rewritten on every call. The lock is held throughout, so a reader taking it sees either none or
// all of one publication.
void SimulatedSurvey::Publish()
{
    settings_.LockOrThrow();
    // Gives the lock back when a check or a write below throws. It is created only after
    // LockOrThrow() has succeeded, so a lock that was not obtained is not released.
    struct Unlocker {
        TableWriter& writer;
        ~Unlocker() { writer.Unlock(); }
    } unlocker{settings_};
    if (!published_) {
        if (settings_.TableCount() != 1) {
            throw std::runtime_error("the settings buffer must hold the command table alone");
        }
        // Record sizes as the lists read them; empty tables keep a record size.
        const std::array<std::uint32_t, kTableCount + 1> recordSizes = {
            0, 40, kNameRecordSize, 1, sizeof(sSysDef), 384, sizeof(sNodeDef), sizeof(sObsDef),
            kTextRecordSize, kTextRecordSize, kTextRecordSize, kTextRecordSize, Zav::display::kGeodeticSetupSize,
            284, 4, sizeof(sEsDtmDef), 4, 4, kSurveyStateSize, 1, 1, kAdjustSetupSize, kAdjustObsSize};
        // Both arrays are indexed by table number, with entry 0 as padding, so a new table needs
        // an entry at the same place in each. A slot count of 0 makes a table that exists but
        // holds no records, as for tables 5 and 13.
        const std::array<std::uint32_t, kTableCount + 1> slots = {
            0, 1, static_cast<std::uint32_t>(names_.size()), 1, kSystemCount, 0, kNodeCount, kObservationCount,
            1, 1, 1, 2, 1, 0, 0, kSystemCount, 0, 0, 1, 0, 0, 1, 2};
        // Starts at 2 because table 1 is already in the buffer, and entry 1 of both arrays is
        // therefore not used.
        for (int t = 2; t <= kTableCount; ++t) {
            settings_.AddTable(t, slots[static_cast<std::size_t>(t)], recordSizes[static_cast<std::size_t>(t)]);
        }
        published_ = true;
    }
    WriteAll();
}

// Takes no lock itself: Publish() and RenameSystem() both hold the settings lock when they get
// here. The list is rebuilt from systemNames_ each time, so a rename survives a later Publish().
void SimulatedSurvey::WriteSystems()
{
    CSysDefList systems;
    for (int id = 1; id <= kSystemCount; ++id) {
        auto* system = new sSysDef{};
        system->Size = sizeof(sSysDef);
        system->Type = id == kMultibeamSystem ? kSysTypeMultibeamSystem : 1;
        system->Id = id;
        CopyText(system->Name, sizeof system->Name, systemNames_[static_cast<std::size_t>(id - 1)]);
        systems.AddTail(system);
    }
    // A write lost to a shrink shows as the buffer's CopyBroken().
    static_cast<void>(systems.WriteToSharedMemory(settings_.Buffer(), 4));
    systems.DeleteAll();
}

// Must run under the settings lock and after the tables have been added, since it only fills them.
// The temporary lists are written to their tables and then emptied.
void SimulatedSurvey::WriteAll()
{
    CIpcBuffer& buffer = settings_.Buffer();
    for (std::size_t r = 0; r < names_.size(); ++r) {
        char name[kNameRecordSize] = {};
        // Copying at most 15 of the 16 bytes keeps a closing zero, and names of up to 13
        // characters fit whole. The empty name of record 3 becomes 16 zero bytes.
        std::memcpy(name, names_[r].data(), std::min<std::size_t>(names_[r].size(), kNameRecordSize - 1));
        settings_.WriteRecord(2, static_cast<int>(r + 1), name, kNameRecordSize);
    }

    // A single-beam header record for each single-beam system.
    CHdrList headers;
    for (int id = 1; id <= kHeaderRecordCount; ++id) {
        std::array<unsigned char, 72> data{};
        headers.AddRecord(HDR_iH14xx, static_cast<int>(data.size()), data.data(), -1);
    }
    // A write lost to a shrink shows as the buffer's CopyBroken().
    static_cast<void>(headers.WriteToSharedMemory(buffer, 3));
    headers.DeleteAll();

    WriteSystems();

    CNodeDefList nodes;
    for (int id = 1; id <= kNodeCount; ++id) {
        auto* node = new sNodeDef{};
        node->Id = id;
        node->Z = 0.0;
        nodes.AddTail(node);
    }
    // A write lost to a shrink shows as the buffer's CopyBroken().
    static_cast<void>(nodes.WriteToSharedMemory(buffer, 6));
    nodes.DeleteAll();

    CObsDefList observations;
    struct ObservationPlan {
        int id, system, type, node;
    };
    // The ids here are repeated by the live records: depth records use the system id as
    // observation id, samples use 3 and beams use 4. Changing an id or its order means changing
    // those constants and the computation's usages too.
    const std::array<ObservationPlan, kObservationCount> plan = {
        {{1, 1, kObsTypeSinglebeam, 1}, {2, 2, kObsTypeSinglebeam, 2}, {3, 1, kObsTypeRawSamples, 1},
         {4, kMultibeamSystem, kObsTypeMultibeam, 1}}};
    for (const ObservationPlan& item : plan) {
        auto* observation = new sObsDef{};
        observation->Id = item.id;
        observation->SystemId = item.system;
        observation->Node1 = item.node;
        observation->Type = item.type;
        if (item.type == kObsTypeMultibeam) {
            observation->Param104 = kBeamCount;
        }
        CopyText(observation->Name, sizeof observation->Name,
                 std::string(item.type == kObsTypeRawSamples ? "Samples " : "Depth ") + std::to_string(item.system));
        // System 1 gives index 7, the same entry DataBufferName(1) returns. Observations 1 and 3
        // therefore name one buffer, which holds both the depth ring and the samples table.
        CopyText(observation->BufferName, sizeof observation->BufferName,
                 names_[static_cast<std::size_t>(7 + item.system - 1)]);
        observations.AddTail(observation);
    }
    // A write lost to a shrink shows as the buffer's CopyBroken().
    static_cast<void>(observations.WriteToSharedMemory(buffer, 7));
    observations.DeleteAll();

    const std::array<std::string, 3> texts = {"Simulated project", "Simulated line", "Simulated vessel"};
    for (int t = 8; t <= 10; ++t) {
        const auto record = TextRecord(texts[static_cast<std::size_t>(t - 8)]);
        settings_.WriteRecord(t, 1, record.data(), kTextRecordSize);
    }
    // Records count from 1 but the texts from 0, so record 1 reads "Index 0" and record 2 "Index
    // 1".
    for (int r = 1; r <= 2; ++r) {
        const auto record = TextRecord("Index " + std::to_string(r - 1));
        settings_.WriteRecord(11, r, record.data(), kTextRecordSize);
    }
    const std::vector<unsigned char> setup(Zav::display::kGeodeticSetupSize, 0);
    settings_.WriteRecord(12, 1, setup.data(), static_cast<std::uint32_t>(setup.size()));

    CEsDtmDefList sounders;
    for (int id = 1; id <= kSystemCount; ++id) {
        auto* sounder = new sEsDtmDef{};
        sounder->Size = sizeof(sEsDtmDef);
        sounder->SystemId = id;
        sounder->VelocityMode = 0;
        sounder->Draft = 0.0f;
        sounders.AddTail(sounder);
    }
    // A write lost to a shrink shows as the buffer's CopyBroken().
    static_cast<void>(sounders.WriteToSharedMemory(buffer, 15));
    sounders.DeleteAll();

    const std::int32_t state = 0;
    settings_.WriteRecord(18, 1, &state, sizeof state);

    // One computation over the two depth observations: its setup record and
    // one usage per observation, the observation id at byte 32.
    sAdjustSetup adjustSetup{};
    adjustSetup.Init(1, "Depths");
    // The primary computation (class 0, rank 0): the display takes node
    // heights from the computations by priority.
    adjustSetup.PriorityClass = 0;
    adjustSetup.Priority = 0;
    settings_.WriteRecord(21, 1, &adjustSetup, sizeof adjustSetup);
    // r serves both as record number and as observation id. This holds because the single-beam
    // depth observations have ids 1 and 2 in the plan above.
    for (int r = 1; r <= 2; ++r) {
        sAdjustObs usage;
        usage.Init();
        usage.Record.ObservationId = r;
        settings_.WriteRecord(22, r, &usage.Record, sizeof usage.Record);
    }
}

// An id outside 1 to kSystemCount throws from at() before anything is locked; id 0 wraps to a huge
// index and is caught the same way. The name is stored before the lock is taken, so it stays
// changed when locking fails and goes out with the next write of the systems. Call Publish()
// first, as it creates table 4.
void SimulatedSurvey::RenameSystem(int id, const std::string& name)
{
    systemNames_.at(static_cast<std::size_t>(id - 1)) = name;
    settings_.LockOrThrow();
    struct Unlocker {
        TableWriter& writer;
        ~Unlocker() { writer.Unlock(); }
    } unlocker{settings_};
    WriteSystems();
}

// Record 1 is the table's only slot, so each call replaces the previous position. The zeroed
// zero-start record keeps fields not set here at zero.
void SimulatedSurvey::WriteResults(const SYSTEMTIME& time, double easting, double northing, double speed,
                                   double course)
{
    Zav::display::sResultsRecord record{};
    record.time = time;
    record.easting = easting;
    record.northing = northing;
    record.speed = speed;
    record.course = course;
    results_->WriteRecord(1, 1, &record, sizeof record);
}

// Replaces the single fix record. The caller supplies the number, which Tick() counts up for each
// fix that falls due.
void SimulatedSurvey::WriteFix(std::int32_t number, const SYSTEMTIME& time)
{
    Zav::display::sFixRecord record{};
    record.time = time;
    record.fixNumber = number;
    fix_->WriteRecord(1, 1, &record, sizeof record);
}

} // namespace Zav::tools
