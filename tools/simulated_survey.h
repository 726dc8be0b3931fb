// A simulated survey on the controller's side: the configuration a real
// controller publishes in its settings buffer before it sends CMD_INIT, and
// the results and fix buffers it keeps up to date. Test and demo
// infrastructure: it lets the display run as a child of the driver and of the
// tests with a survey to show.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/system_time.h"
#include "platform/win32/types.h"
#include "tools/table_writer.h"

namespace Zav::tools {

class SimulatedSurvey {
public:
    // The survey: two single-beam systems (ids 1 and 2) with a node each, a
    // depth observation (type 50) per system and a raw-samples observation
    // (type 90) for system 1, a single-beam header record each; a multibeam
    // system (id 3, type 20) whose depth observation (type 54, on node 1)
    // has kBeamCount beams, so that its beam can be chosen; an echo-sounder
    // definition per system, survey state 0, project texts and one
    // computation over the single-beam depth observations.
    static constexpr int kSystemCount = 3;
    static constexpr int kMultibeamSystem = 3;
    static constexpr int kBeamCount = 9;
    static constexpr int kNodeCount = 2;
    static constexpr int kObservationCount = 4;
    static constexpr int kHeaderRecordCount = 2;
    // Every table from 1 to 22 exists.
    static constexpr int kTableCount = 22;

    // Opens `settingsName` (the link prefix and "_SETTINGS"; table 1 already
    // made by the session) as a writer and makes the results and fix
    // buffers, all named uniquely for this run. Publishes nothing yet. Every
    // write waits at most `lockTimeoutMs` for its buffer's lock, a long wait
    // ending early once `stopped` (when given) says so, and throws LockFault
    // when it is not obtained (TableWriter).
    explicit SimulatedSurvey(const std::string& settingsName, DWORD lockTimeoutMs = CIpcBuffer::kLockTimeoutMs,
                             std::function<bool()> stopped = {});
    ~SimulatedSurvey();
    SimulatedSurvey(const SimulatedSurvey&) = delete;
    SimulatedSurvey& operator=(const SimulatedSurvey&) = delete;

    // Adds tables 2 to 22 behind table 1 (once) and writes the survey into
    // them under one exclusive lock. Throws std::exception when the settings
    // buffer does not hold exactly table 1 the first time.
    void Publish();
    // Throws std::runtime_error "the buffer <name> is broken: the <object>
    // was found broken (<what was found of it>)" for the first of the
    // survey's buffers one of whose shared objects another process shrank,
    // overwrote or removed,
    // whether or not a write of this process met it: the display may meet
    // one this side never touches (a lock's count mutex, which only readers
    // take). Asks every object: now and then, not for every write.
    void CheckObjectsWhole() const;
    // Renames system `id` and writes table 4 again.
    void RenameSystem(int id, const std::string& name);

    // Record 1 of the results buffer's table 1 (time, easting, northing,
    // speed in m/s, course in degrees).
    void WriteResults(const SYSTEMTIME& time, double easting, double northing, double speed, double course);
    // Record 1 of the fix buffer's table 1 (time, fix number).
    void WriteFix(std::int32_t number, const SYSTEMTIME& time);

    // ---- Live data ----------------------------------------------------------
    // Rates and sizes of the live part.
    static constexpr int kDepthSlots = 32;
    static constexpr std::uint32_t kDepthRecordSize = 80;
    static constexpr int kSampleCount = 1000;
    static constexpr double kSampleRate = 20000.0;
    static constexpr double kSoundVelocity = 1500.0;
    static constexpr double kDepthPeriodS = 0.1;   // 10 Hz per system
    static constexpr double kSamplesPeriodS = 0.2; // 5 Hz, system 1
    static constexpr double kResultsPeriodS = 1.0;
    static constexpr double kFixPeriodS = 10.0;

    // What a tick wrote.
    struct TickResult {
        int depthRecords = 0;
        int sampleRecords = 0;
        bool results = false;
        bool fix = false;
    };

    // Makes the live buffers named in table 2: per single-beam system a data
    // buffer with a '0' ring table (kDepthSlots slots of 80 bytes) and, for
    // system 1, a 'd' table of one slot; for the multibeam system a '7' ring
    // table (kDepthSlots slots of an 80-byte head and kBeamCount 48-byte
    // beams, each beam's depth as a range); the computation-results buffer (record 2) with
    // one computation's head and the node results (heights at 296). Call it
    // before CMD_INIT so the display finds them. Idempotent.
    void StartLive();
    // Holds the depth constant at `depth` metres (system 2 0.4 m deeper).
    void SetConstantDepth(double depth) { constantDepth_ = depth; }
    // Overwrites every live, results and fix record with bytes of this seed.
    void SetGarbage(std::uint32_t seed);
    // For tests: called with the system's id while the exclusive lock of its
    // data buffer is held for a live depth (or beam) record, before the
    // record is written, so that a test that judges what a peer does during
    // one of this writer's holds has the peer act there (a handshake)
    // rather than wait for a hold by luck. Empty (the default): nothing.
    void SetLiveHoldHook(std::function<void(int id)> hook) { liveHoldHook_ = std::move(hook); }
    // Writes what fell due up to `now` (a steady clock), each record stamped
    // with the current UTC time: depth (or beam) records at 10 Hz per system, raw
    // samples at 5 Hz, results at 1 Hz, a fix every 10 s. The first tick
    // writes one of each.
    TickResult Tick(std::chrono::steady_clock::time_point now);
    // The depth of system `id` at `t` seconds since the start (for the
    // multibeam system, under its middle beam).
    double DepthAt(int id, double t) const;
    // The depth under beam `beam` (1 to kBeamCount) of the multibeam system:
    // 0.25 m deeper for each beam away from the middle one.
    double BeamDepthAt(int beam, double t) const;
    // The name of a system's data buffer and of the computation results.
    const std::string& DataBufferName(int id) const { return names_.at(static_cast<std::size_t>(6 + id)); }
    const std::string& ComputationResultsName() const { return names_.at(1); }
    // Node heights the results buffer gives (node ids 1 and 2), metres.
    void SetNodeHeight(int node, double height);

    // The names table 2 carries: record r at index r - 1 (empty for 3).
    const std::vector<std::string>& BufferNames() const { return names_; }
    const std::string& SystemName(int id) const { return systemNames_.at(static_cast<std::size_t>(id - 1)); }

private:
    void WriteSystems();
    void WriteAll();

    DWORD lockTimeoutMs_;
    std::function<bool()> stopped_;
    TableWriter settings_;
    std::vector<std::string> names_;
    std::vector<std::string> systemNames_;
    std::unique_ptr<TableWriter> results_;
    std::unique_ptr<TableWriter> fix_;
    bool published_ = false;

    // Live part (simulated_survey_live.cpp).
    void WriteDepthRecords(int id, const SYSTEMTIME& time, double t);
    void WriteBeamRecord(const SYSTEMTIME& time, double t);
    void WriteSamplesRecord(const SYSTEMTIME& time, double t);
    void WriteComputationResults();
    // Appends a live record to system `id`'s ring table, the hold hook
    // called inside the lock.
    void AppendLive(int id, const void* bytes, std::uint32_t length);
    std::function<void(int id)> liveHoldHook_;
    std::vector<std::unique_ptr<TableWriter>> data_;
    std::unique_ptr<TableWriter> computation_;
    std::optional<double> constantDepth_;
    std::optional<std::mt19937> garbage_;
    std::optional<std::chrono::steady_clock::time_point> start_;
    double nextDepth_ = 0.0;
    double nextSamples_ = 0.0;
    double nextResults_ = 0.0;
    double nextFix_ = 0.0;
    std::int32_t pingNumber_ = 0;
    std::int32_t fixNumber_ = 0;
    double nodeHeights_[2] = {0.0, 0.0};
    double easting_ = 500000.0;
    double northing_ = 6000000.0;
};

// A unique buffer name of at most 13 characters for this process: "zt<pid>_"
// and a base-36 counter (the marker the test sweep recognises).
std::string ShortUniqueBufferName();
// The start "zt<pid>_" of every name ShortUniqueBufferName gives in process
// `processId`.
std::string ShortBufferNameMarker(DWORD processId);

} // namespace Zav::tools
