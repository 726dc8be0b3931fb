// A simulated survey on the controller's side: the configuration a real
// controller publishes in its settings buffer before it sends CMD_INIT, and
// the results and fix buffers it keeps up to date. Test and demo
// infrastructure: it lets the display run as a child of the driver and of the
// tests with a survey to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/system_time.h"
#include "tools/table_writer.h"

namespace Zav::tools {

class SimulatedSurvey {
public:
    // The survey: two single-beam systems (ids 1 and 2), a node each, a
    // depth observation (type 50) per system and a raw-samples observation
    // (type 90) for system 1, one single-beam header record and one
    // echo-sounder definition per system, survey state 0, project texts and
    // one computation over the depth observations.
    static constexpr int kSystemCount = 2;
    static constexpr int kNodeCount = 2;
    static constexpr int kObservationCount = 3;
    static constexpr int kHeaderRecordCount = 2;
    // Every table from 1 to 22 exists.
    static constexpr int kTableCount = 22;

    // Opens `settingsName` (the link prefix and "_SETTINGS"; table 1 already
    // made by the session) as a writer and makes the results and fix
    // buffers, all named uniquely for this run. Publishes nothing yet.
    explicit SimulatedSurvey(const std::string& settingsName);
    ~SimulatedSurvey();
    SimulatedSurvey(const SimulatedSurvey&) = delete;
    SimulatedSurvey& operator=(const SimulatedSurvey&) = delete;

    // Adds tables 2 to 22 behind table 1 (once) and writes the survey into
    // them under one exclusive lock. Throws std::exception when the settings
    // buffer does not hold exactly table 1 the first time.
    void Publish();
    // Renames system `id` and writes table 4 again.
    void RenameSystem(int id, const std::string& name);

    // Record 1 of the results buffer's table 1 (time, easting, northing,
    // speed in m/s, course in degrees).
    void WriteResults(const SYSTEMTIME& time, double easting, double northing, double speed, double course);
    // Record 1 of the fix buffer's table 1 (time, fix number).
    void WriteFix(std::int32_t number, const SYSTEMTIME& time);

    // The names table 2 carries: record r at index r - 1 (empty for 3).
    const std::vector<std::string>& BufferNames() const { return names_; }
    const std::string& SystemName(int id) const { return systemNames_.at(static_cast<std::size_t>(id - 1)); }

private:
    void WriteSystems();
    void WriteAll();

    TableWriter settings_;
    std::vector<std::string> names_;
    std::vector<std::string> systemNames_;
    std::unique_ptr<TableWriter> results_;
    std::unique_ptr<TableWriter> fix_;
    bool published_ = false;
};

// A unique buffer name of at most 13 characters for this process: "zt<pid>_"
// and a base-36 counter (the marker the test sweep recognises).
std::string ShortUniqueBufferName();

} // namespace Zav::tools
