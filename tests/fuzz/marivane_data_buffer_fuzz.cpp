// Fuzz target of the echo-sounder worker's read pass: any bytes become the
// tables of one system's data buffer ('0', '7', 'S' and 'd' tables, ring or
// plain, with the slot counts, record sizes, record counts and data the input
// says), and the worker reads them into the system's display record. Every
// record taken must have a finite depth, later than the one before, and the
// pings stay within their bound.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/worker_thread.h"
#include "display/framework/dsp_names.h"
#include "foundation/settings/project_settings.h"
#include "platform/win32/object_names.h"
#include "tests/fuzz/marivane_data_buffer_fuzz_input.h"
#include "tests/fuzz/shm_tables_fuzz_input.h"
#include "tools/table_writer.h"

namespace {

using namespace zav_fuzz::marivane;
using namespace zav_fuzz::shm_tables;

class FuzzWorker : public CWorkerThread {
public:
    using CWorkerThread::OpenDataBuffer;
};

// The worker opens this process's "Exit Event <pid>" and "Read Data Event
// <pid>", which carry no marker and outlive a process that never closes
// them; the worker is kept to the end, so they are removed at exit.
void RemoveWorkerEvents()
{
    std::error_code error;
    for (const CString& name : {Zav::display::ExitEventName(), Zav::display::ReadDataEventName()}) {
        std::filesystem::remove(Zav::platform::ObjectPath(name.GetString()), error);
    }
}

struct Display {
    Display() : name(Marker() + "fm"), writer(name)
    {
        std::atexit(RemoveOwnObjects);
        std::atexit(RemoveWorkerEvents);
        auto* system = new sSysDef{};
        system->Size = sizeof(sSysDef);
        system->Type = 1;
        system->Id = 1;
        doc.m_SysDefList.AddTail(system);
        for (std::int32_t id : {kDepthObservation, kSamplesObservation}) {
            auto* obs = new sObsDef{};
            obs->Id = id;
            obs->SystemId = 1;
            obs->Type = id == kDepthObservation ? 50 : 90;
            std::memcpy(obs->BufferName, name.data(), std::min(name.size(), sizeof obs->BufferName - 1));
            doc.m_ObsDefList.AddTail(obs);
        }
        doc.m_SelectedSystems.UpdateFromDefinitions(doc.m_SysDefList, doc.m_ObsDefList, doc.m_HdrList,
                                                    doc.m_NodeDefList);
        doc.RebuildSystemRecords();
        worker.Attach(&doc);
        worker.OpenDataBuffer(CString(name.c_str()));
    }
    std::string name;
    Zav::tools::TableWriter writer;
    CMarivaneDoc doc;
    FuzzWorker worker;
};

Display& Shared()
{
    static Display* display = [] {
        // The document watches the project settings' reload event, whose
        // one global name a running console uses, and the kept document
        // never closes it: the target names it with its marker, so that it
        // goes with the process's other objects at exit.
        Zav::project_settings::set_settings_event_name(Marker() + "settings");
        return new Display();
    }();
    return *display;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Display& display = Shared();
    Input input(data, size);
    const int beam = static_cast<int>(input.Take(1));
    display.doc.m_SelectedSystems.Find(1)->second.selectedBeam = beam;
    Zav::tools::TableWriter& writer = display.writer;
    WriteTables(writer, input, kTypes, kMaxSlots, kMaxRecordSize, kMaxLength);

    sSystemData* system = display.doc.GetSystemData(1);
    system->lastDepthTime = CZAVTime();
    system->lastPingTime = CZAVTime();
    system->track.Clear();
    system->pings.clear();
    display.worker.ReadData();
    CZAVTime previous;
    bool first = true;
    for (const DisplaySample& sample : system->track.Samples()) {
        Check(std::isfinite(sample.d));
        Check(first || sample.time > previous);
        previous = sample.time;
        first = false;
    }
    Check(system->pings.size() <= CMarivaneDoc::kMaxPings);
    return 0;
}
