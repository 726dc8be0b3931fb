// One read pass of the echo-sounder worker: ten systems, each with a full
// '0' ring of 32 new depth records and a 'd' record of 4000 16-bit samples,
// beside a plain memcpy of the same bytes out of the buffers (the floor any
// reader pays). Then the worker's read of one water-column record alone (the
// lock, the copy out of the buffer, the judgement and the decode) beside the
// decode of the same record from private memory and a plain memcpy of it out
// of the buffer: the read's cost above the decode is what taking the record
// costs. The records are made new again between passes (outside the timing)
// by forgetting the last times taken.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/marivane_view.h"
#include "display/app/marivane/worker_thread.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "survey_config/records/live_records.h"
#include "tools/simulated_survey.h"
#include "tools/table_writer.h"

namespace {

constexpr int kSystems = 10;
constexpr int kRing = 32;
constexpr std::uint32_t kSamples = 4000;
// Comes to 8280 bytes: the samples start at byte 280 and take two bytes each. The writer's table,
// the copies and the byte counters all use this size, so they change together.
constexpr std::uint32_t kSamplesRecordSize = 280 + 2 * kSamples;

// The using-declaration makes OpenDataBuffer public, so Survey can open its buffers by name and
// the benchmarks can then call ReadData straight from their own loops.
class BenchWorker : public CWorkerThread {
public:
    using CWorkerThread::OpenDataBuffer;
};

// Counts tenths of a second from 01:00:00, so 605 gives 01:01:00.500. Minutes do not carry into
// the hour, so the argument must stay below 36000; the callers here pass 0 to 32.
SYSTEMTIME TimeAt(int tenths)
{
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 13;
    time.wHour = 1;
    time.wMinute = static_cast<WORD>(tenths / 600);
    time.wSecond = static_cast<WORD>((tenths / 10) % 60);
    time.wMilliseconds = static_cast<WORD>((tenths % 10) * 100);
    return time;
}

std::vector<unsigned char> SamplesRecord(int obs)
{
    // The fill sets both bytes of each sample, so every 16-bit sample reads 0x4040. The header is
    // then copied over the front, which must come after the fill.
    std::vector<unsigned char> samples(kSamplesRecordSize, 0x40);
    sRawSamplesRecord head{};
    // One step after the last depth record: the ring holds tenths 0 to 31, and the samples are
    // stamped 3.2 s.
    head.Time = TimeAt(kRing);
    head.ObsId = obs;
    head.SoundSpeed = 1500.0;
    head.SampleRate = 20000.0;
    head.SampleCount = kSamples;
    head.SampleType = 2;
    std::memcpy(samples.data(), &head, sizeof head);
    return samples;
}

// Builds the buffers and the document that describes them, then attaches the worker. The order
// matters: definitions go into the lists first, the selection is made from them, each system is
// marked as shown, and only then are the system records rebuilt and the buffers opened.
struct Survey {
    // `systems` systems; each buffer with its depth ring unless `samplesOnly`.
    explicit Survey(int systems = kSystems, bool samplesOnly = false)
    {
        for (int id = 1; id <= systems; ++id) {
            const std::string name = Zav::tools::ShortUniqueBufferName();
            auto writer = std::make_unique<Zav::tools::TableWriter>(name);
            if (!samplesOnly) {
                writer->AddTable('0', kRing, sizeof(sSinglebeamRecord), true);
            }
            // The index depends on what was added before: 2 behind the depth ring, 1 when
            // samplesOnly leaves the ring out. The direct readers below pass the matching number.
            const int samplesTable = writer->AddTable('d', 1, kSamplesRecordSize);
            // Exactly kRing appends fill the ring once without overwriting, with depths from 10.00
            // to 10.31. Table 1 is the ring here because it was added first.
            for (int k = 0; k < kRing && !samplesOnly; ++k) {
                sSinglebeamRecord record{};
                record.Time = TimeAt(k);
                record.ObsId = id;
                record.Depth = 10.0 + k * 0.01;
                record.SoundVelocity = 1500.0;
                record.Flags = kSinglebeamVelocityValid;
                writer->AppendRecord(1, &record, sizeof record);
            }
            const std::vector<unsigned char> samples = SamplesRecord(100 + id);
            writer->WriteRecord(samplesTable, 1, samples.data(), kSamplesRecordSize);

            auto* system = new sSysDef{};
            system->Size = sizeof(sSysDef);
            system->Type = 1;
            system->Id = id;
            std::snprintf(system->Name, sizeof system->Name, "SB %d", id);
            doc.m_SysDefList.AddTail(system);
            // Both observations name the same buffer and differ in the id their records carry:
            // system 3 gets 3 for depth and 103 for raw samples. These must equal the ObsId values
            // written above. The depth observation is defined even when samplesOnly leaves its
            // table out.
            for (int kind = 0; kind < 2; ++kind) {
                auto* obs = new sObsDef{};
                obs->Id = kind == 0 ? id : 100 + id;
                obs->SystemId = id;
                obs->Type = kind == 0 ? 50 : 90;
                // Copies at most one byte less than the field, so the zeroed last byte still ends
                // the string when a name is too long.
                std::memcpy(obs->BufferName, name.data(), std::min(name.size(), sizeof obs->BufferName - 1));
                doc.m_ObsDefList.AddTail(obs);
            }
            names.push_back(name);
            writers.push_back(std::move(writer));
        }
        // Fills the selection that the next loop walks, so it must follow the last AddTail.
        doc.m_SelectedSystems.UpdateFromDefinitions(doc.m_SysDefList, doc.m_ObsDefList, doc.m_HdrList,
                                                    doc.m_NodeDefList);
        for (auto& [id, entry] : doc.m_SelectedSystems) {
            entry.show = 1;
        }
        doc.RebuildSystemRecords();
        worker.Attach(&doc);
        for (const std::string& name : names) {
            worker.OpenDataBuffer(CString(name.c_str()));
        }
    }
    // The worker was given a pointer to doc, so it lets go before the members are destroyed.
    ~Survey() { worker.Detach(); }

    // The buffers are written once, in the constructor, so every pass reads the same records.
    // Emptying the track and the pings also keeps them from growing with the iteration count, and
    // each pass starts from the same state.
    void MakeNew()
    {
        for (auto& [id, entry] : doc.m_SelectedSystems) {
            sSystemData* system = doc.GetSystemData(id);
            system->lastDepthTime = CZAVTime();
            system->lastPingTime = CZAVTime();
            system->track.Clear();
            system->pings.clear();
        }
    }

    CMarivaneDoc doc;
    BenchWorker worker;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<Zav::tools::TableWriter>> writers;
};

void BM_ReadDataPass(benchmark::State& state)
{
    Survey survey;
    for (auto _ : state) {
        state.PauseTiming();
        survey.MakeNew();
        state.ResumeTiming();
        benchmark::DoNotOptimize(survey.worker.ReadData());
    }
    // System 1 stands for all ten, and since MakeNew empties it before each read, the counters
    // show what the last pass took, not a running total.
    const sSystemData* first = survey.doc.GetSystemData(1);
    state.counters["samples"] = static_cast<double>(first->track.Samples().size());
    state.counters["pings"] = static_cast<double>(first->pings.size());
    state.SetBytesProcessed(state.iterations() * kSystems *
                            (kRing * static_cast<int64_t>(sizeof(sSinglebeamRecord)) + kSamplesRecordSize));
}
BENCHMARK(BM_ReadDataPass)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheSameBytes(benchmark::State& state)
{
    Survey survey;
    std::vector<CIpcBuffer*> buffers;
    std::vector<std::unique_ptr<CIpcBuffer>> readers;
    for (const std::string& name : survey.names) {
        readers.push_back(std::make_unique<CIpcBuffer>(CString(name.c_str()), 0));
    }
    // Holds one system's bytes, ring first and samples behind it, and is overwritten for each of
    // the ten readers. That is why the byte count below multiplies its size by kSystems.
    std::vector<unsigned char> out(kRing * sizeof(sSinglebeamRecord) + kSamplesRecordSize);
    for (auto _ : state) {
        for (auto& reader : readers) {
            // One lock covers both copies, so ring and samples come from the same state of the
            // buffer.
            reader->Lock();
            constexpr UINT kRingBytes = kRing * sizeof(sSinglebeamRecord);
            constexpr CIpcBuffer::RecordCopy kDone = CIpcBuffer::RecordCopy::Done;
            const bool whole = reader->ReadTableBytes(1, 0, out.data(), kRingBytes) == kDone &&
                               reader->ReadTableBytes(2, 0, out.data() + kRingBytes, kSamplesRecordSize) == kDone;
            benchmark::DoNotOptimize(whole);
            reader->Unlock();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kSystems * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMicrosecond);

void BM_WaterColumnRead(benchmark::State& state)
{
    // One system without a depth ring leaves a single 'd' record for the pass to take.
    Survey survey(1, true);
    for (auto _ : state) {
        state.PauseTiming();
        survey.MakeNew();
        state.ResumeTiming();
        benchmark::DoNotOptimize(survey.worker.ReadData());
    }
    state.counters["pings"] = static_cast<double>(survey.doc.GetSystemData(1)->pings.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSamplesRecordSize));
}
BENCHMARK(BM_WaterColumnRead)->Unit(benchmark::kMicrosecond);

void BM_WaterColumnDecodeFromPrivateMemory(benchmark::State& state)
{
    // Id 101 is what Survey gives system 1's samples, so this decodes the same bytes as the
    // worker's read above.
    const std::vector<unsigned char> record = SamplesRecord(101);
    std::unique_ptr<WaterColumnPing> ping;
    for (auto _ : state) {
        // As in the worker's pass: the last ping goes outside the timing, a
        // new one is made for the record inside it.
        state.PauseTiming();
        ping.reset();
        state.ResumeTiming();
        ping = std::make_unique<WaterColumnPing>();
        BeamSamplesDecoder decoder(ping.get());
        benchmark::DoNotOptimize(
            decoder.DecodeRawSamples(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSamplesRecordSize));
}
BENCHMARK(BM_WaterColumnDecodeFromPrivateMemory)->Unit(benchmark::kMicrosecond);

void BM_WaterColumnMemcpy(benchmark::State& state)
{
    Survey survey(1, true);
    CIpcBuffer reader(CString(survey.names.front().c_str()), 0);
    std::vector<unsigned char> out(kSamplesRecordSize);
    for (auto _ : state) {
        reader.Lock();
        // Table 1 is the samples table here, because this survey has no depth ring before it.
        const bool whole = reader.ReadTableBytes(1, 0, out.data(), kSamplesRecordSize) == CIpcBuffer::RecordCopy::Done;
        benchmark::DoNotOptimize(whole);
        reader.Unlock();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSamplesRecordSize));
}
BENCHMARK(BM_WaterColumnMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so this benchmark has to be linked as a program of its own, apart from the other
// benches that do the same.
BENCHMARK_MAIN();
