// The shared fixture of the echo-sounder tests.
#include "tests/display/marivane/marivane_fixture.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "display/app/marivane/marivane_view.h"
#include "display/framework/dsp_fault_log.h"
#include "display/framework/dsp_names.h"
#include "foundation/settings/project_settings.h"
#include "tests/support/unique_name.h"

namespace zav_marivane_test {

// Rounds once to whole milliseconds and splits that count, so the fields agree: 3661.5 gives
// 3661500 ms, which is 02:01:01.500. Nothing carries into the day, so `seconds` must be at least 0
// and below 82800 (23 hours).
SYSTEMTIME TimeAt(double seconds)
{
    SYSTEMTIME time{};
    const long long ms = std::llround(seconds * 1000.0);
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 13;
    time.wHour = static_cast<WORD>(1 + ms / 3600000);
    time.wMinute = static_cast<WORD>((ms / 60000) % 60);
    time.wSecond = static_cast<WORD>((ms / 1000) % 60);
    time.wMilliseconds = static_cast<WORD>(ms % 1000);
    return time;
}

sSinglebeamRecord DepthRecord(int obs, double seconds, double depth)
{
    sSinglebeamRecord record{};
    record.Marker = 1;
    record.Time = TimeAt(seconds);
    record.ObsId = obs;
    record.Word24 = 2;
    record.Word26 = 10;
    record.SoundVelocity = 1500.0;
    record.Flags = kSinglebeamVelocityValid;
    record.Depth = depth;
    // Ten pings a second, cut to a whole number: 2.0 s gives 20. Two times within the same tenth
    // get the same number.
    record.PingNumber = static_cast<std::int32_t>(seconds * 10.0);
    record.BeamCount = 1;
    return record;
}

MarivaneFixture::MarivaneFixture()
{
    std::string path = (std::filesystem::temp_directory_path() / "zav-marivane-test-XXXXXX").string();
    if (::mkdtemp(path.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    // mkdtemp has filled in the X's of `path` in place, so this is the name of the folder really
    // made.
    folder = path;
    ::setenv("ZAV_REGISTRY_DIR", folder.c_str(), 1);
    // Both global names are process-wide; the setters hand back the old ones, which the destructor
    // puts back.
    previousEvent = Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
    previousTrigger = Zav::display::set_trigger_buffer_name(zav_test::UniqueName("trigger"));
    Zav::display::Waits().documentLockMs = 200;
    // Refused records are logged once per kind and interval, process-wide.
    Zav::display::ForgetLoggedFaultKinds();
    // The link comes first: the application's child process takes its prefix, the survey its
    // settings name.
    parent = std::make_unique<zav_display_test::ParentLink>();
    app = std::make_unique<CDspApp>("marivane_test");
    app->m_pChildProcess = new CChildProcess(parent->Link().GetPrefix());
    doc = std::make_unique<CMarivaneDoc>();
    survey = std::make_unique<Zav::tools::SimulatedSurvey>(parent->SettingsName());
    survey->Publish();
    survey->StartLive();
    worker.Attach(doc.get());
}

MarivaneFixture::~MarivaneFixture()
{
    // Taken down against the order of construction, so the worker lets go of the document before
    // it is destroyed.
    worker.Detach();
    doc.reset();
    for (auto& writer : writers) {
        writer.reset();
    }
    survey.reset();
    // The constructor made this object with a plain new, so it is deleted here, and the pointer is
    // cleared before the application goes.
    delete app->m_pChildProcess;
    app->m_pChildProcess = nullptr;
    app.reset();
    parent.reset();
    // Tests may change these shared waits, as with a bufferLockMs of 300; the defaults come back
    // for the next case.
    Zav::display::Waits() = Zav::display::DspWaits{};
    Zav::display::set_trigger_buffer_name(previousTrigger);
    Zav::project_settings::set_settings_event_name(previousEvent);
    // Unset before the folder goes: a later use of the registry in this
    // process (the next case, the program's end) would make it again.
    ::unsetenv("ZAV_REGISTRY_DIR");
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool MarivaneFixture::InitialiseDisplay()
{
    if (!worker.Initialize() || !worker.ReadConfiguration()) {
        return false;
    }
    CMarivaneView::ApplyConfigurationHint(*doc, true);
    return doc->m_Systems.GetCount() == Zav::tools::SimulatedSurvey::kSystemCount;
}

Zav::tools::TableWriter& MarivaneFixture::DataWriter(int id)
{
    // Ids count from 1 and are not checked. The writer is made on first use and then kept, so
    // later calls go on with the same one.
    auto& writer = writers[id - 1];
    if (!writer) {
        writer = std::make_unique<Zav::tools::TableWriter>(survey->DataBufferName(id));
    }
    return *writer;
}

void MarivaneFixture::AppendDepth(int id, const sSinglebeamRecord& record)
{
    DataWriter(id).AppendRecord(1, &record, sizeof record);
}

sSystemData& MarivaneFixture::System(int id)
{
    sSystemData* record = doc->GetSystemData(id);
    if (record == nullptr) {
        throw std::runtime_error("no display record");
    }
    return *record;
}

} // namespace zav_marivane_test
