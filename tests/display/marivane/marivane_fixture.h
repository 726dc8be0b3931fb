// What the echo-sounder tests share: a controller link of this process with
// the simulated survey published and its live buffers made, an echo-sounder
// document and a worker attached to it, run on the test thread. Records are
// written into the survey's buffers with the table writer, so every test
// reads exactly what the worker reads from a controller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/worker_thread.h"
#include "display/framework/dsp_app.h"
#include "survey_config/records/live_records.h"
#include "tests/display/framework/display_fixture.h"
#include "tools/simulated_survey.h"
#include "tools/table_writer.h"

namespace zav_marivane_test {

// A SYSTEMTIME `seconds` after 2026-12-13 01:00:00 UTC (whole milliseconds).
SYSTEMTIME TimeAt(double seconds);
// A '0' record of observation `obs` at TimeAt(seconds).
sSinglebeamRecord DepthRecord(int obs, double seconds, double depth);

class MarivaneFixture {
public:
    // Temporary registry folder, unique global names, link, application,
    // document, the survey published with live buffers, the worker attached.
    MarivaneFixture();
    ~MarivaneFixture();
    MarivaneFixture(const MarivaneFixture&) = delete;
    MarivaneFixture& operator=(const MarivaneFixture&) = delete;

    // Initialize, ReadConfiguration and hint 1 (no stored settings).
    bool InitialiseDisplay();
    // Appends a record to system `id`'s '0' ring.
    void AppendDepth(int id, const sSinglebeamRecord& record);
    // A writer on system `id`'s data buffer.
    Zav::tools::TableWriter& DataWriter(int id);
    // Runs one read pass; its answer.
    int ReadData() { return worker.ReadData(); }
    sSystemData& System(int id);

    std::string folder;
    std::string previousEvent;
    std::string previousTrigger;
    std::unique_ptr<zav_display_test::ParentLink> parent;
    std::unique_ptr<CDspApp> app;
    std::unique_ptr<CMarivaneDoc> doc;
    std::unique_ptr<Zav::tools::SimulatedSurvey> survey;
    std::unique_ptr<Zav::tools::TableWriter> writers[Zav::tools::SimulatedSurvey::kSystemCount];
    CWorkerThread worker;
};

} // namespace zav_marivane_test
