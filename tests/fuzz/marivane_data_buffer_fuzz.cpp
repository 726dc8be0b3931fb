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
#include "tests/fuzz/marivane_data_buffer_fuzz_input.h"
#include "tools/table_writer.h"

namespace {

using namespace zav_fuzz::marivane;

std::string Marker() { return "zt" + std::to_string(::getpid()) + "_"; }

void RemoveOwnObjects()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        if (entry.path().filename().string().find(Marker()) != std::string::npos) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

class FuzzWorker : public CWorkerThread {
public:
    using CWorkerThread::OpenDataBuffer;
};

struct Display {
    Display() : name(Marker() + "fm"), writer(name)
    {
        std::atexit(RemoveOwnObjects);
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
    static Display* display = new Display();
    return *display;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    std::uint32_t Take(int bytes)
    {
        std::uint32_t value = 0;
        for (int k = 0; k < bytes && at_ < size_; ++k) {
            value |= static_cast<std::uint32_t>(data_[at_++]) << (8 * k);
        }
        return value;
    }
    const uint8_t* Rest(std::uint32_t& length)
    {
        length = static_cast<std::uint32_t>(std::min<size_t>(length, size_ - at_));
        const uint8_t* p = data_ + at_;
        at_ += length;
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Display& display = Shared();
    Input input(data, size);
    const int beam = static_cast<int>(input.Take(1));
    display.doc.m_SelectedSystems.Find(1)->second.selectedBeam = beam;
    Zav::tools::TableWriter& writer = display.writer;
    writer.Lock();
    writer.Buffer().RemoveTablesFrom(1);
    const int tables = static_cast<int>(input.Take(1) % 4) + 1;
    for (int k = 0; k < tables; ++k) {
        const std::int32_t type = kTypes[input.Take(1) % 4];
        const bool ring = (input.Take(1) & 1) != 0;
        const std::uint32_t slots = input.Take(1) % kMaxSlots + 1;
        const std::uint32_t recordSize = input.Take(2) % kMaxRecordSize + 1;
        const std::uint32_t count = input.Take(2);
        std::uint32_t length = input.Take(2) % kMaxLength;
        const uint8_t* bytes = input.Rest(length);
        try {
            const int t = writer.AddTable(type, slots, recordSize, ring);
            std::vector<uint8_t> copy(bytes, bytes + length);
            writer.WriteRaw(t, copy.data(), length, count);
        } catch (const std::exception&) {
            break;
        }
    }
    writer.Unlock();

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
