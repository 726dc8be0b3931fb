// One full redraw of the depth plot: the view's paint into a 1920 x 1080
// memory DC (background copy, then ten shown systems of 10 000 samples in
// lines-and-dots mode over the stretched water-column image), beside a
// FillSolidRect of the same bitmap, and the same redraw in colour-map mode.
// The third redraw has a plot of 1920 x 1080, so the water-column image is
// that size too, painted with pings across its whole width. A last run feeds
// 100 000 pings through the worker and the view and reports the peak
// resident size (the ping queue and the image keep it bounded).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/marivane_view.h"
#include "display/app/marivane/worker_thread.h"
#include "libraries/decode/water_column_ping.h"
#include "survey_config/records/live_records.h"
#include "tools/simulated_survey.h"
#include "tools/table_writer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSystems = 10;
constexpr int kSamplesPerSystem = 10000;
constexpr std::uint32_t kPingSamples = 1000;
constexpr std::uint32_t kSamplesRecordSize = 280 + 2 * kPingSamples;
const double kBase = 1'800'000'000.0; // unix seconds of the first sample

class BenchWorker : public CWorkerThread {
public:
    using CWorkerThread::OpenDataBuffer;
};

// The paint needs a ready view with a background of the client size.
class BenchView : public CMarivaneView {
public:
    void Prepare(int width, int height)
    {
        m_rcClient = CRect(0, 0, width, height);
        SetClientArea(width, height);
        m_bReady = 1;
        RebuildBackground();
    }
    void RedrawAll() { m_bRedrawAll = 1; }
};

SYSTEMTIME TimeAt(double seconds)
{
    const long long ms = static_cast<long long>(seconds * 1000.0);
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 13 + static_cast<WORD>(ms / 86400000);
    time.wHour = static_cast<WORD>((ms / 3600000) % 24);
    time.wMinute = static_cast<WORD>((ms / 60000) % 60);
    time.wSecond = static_cast<WORD>((ms / 1000) % 60);
    time.wMilliseconds = static_cast<WORD>(ms % 1000);
    return time;
}

// A 32-bit memory DC of the screen's format.
class Surface {
public:
    Surface(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        dc_.Attach(CreateCompatibleDC(nullptr));
        old_ = SelectObject(dc_.m_hDC, bitmap_);
    }
    ~Surface()
    {
        SelectObject(dc_.m_hDC, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_.Detach());
    }
    CDC& dc() { return dc_; }

private:
    CDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// Systems 1 ... `systems`, each with a depth and a raw-samples observation in
// a buffer of its own; all shown, system 1 focused with its water column.
struct Survey {
    explicit Survey(int systems)
    {
        for (int id = 1; id <= systems; ++id) {
            const std::string name = Zav::tools::ShortUniqueBufferName();
            auto writer = std::make_unique<Zav::tools::TableWriter>(name);
            writer->AddTable('0', 32, sizeof(sSinglebeamRecord), true);
            writer->AddTable('d', 1, kSamplesRecordSize);
            auto* system = new sSysDef{};
            system->Size = sizeof(sSysDef);
            system->Type = 1;
            system->Id = id;
            std::snprintf(system->Name, sizeof system->Name, "SB %d", id);
            doc.m_SysDefList.AddTail(system);
            for (int kind = 0; kind < 2; ++kind) {
                auto* obs = new sObsDef{};
                obs->Id = kind == 0 ? id : 100 + id;
                obs->SystemId = id;
                obs->Type = kind == 0 ? 50 : 90;
                std::memcpy(obs->BufferName, name.data(), std::min(name.size(), sizeof obs->BufferName - 1));
                doc.m_ObsDefList.AddTail(obs);
            }
            names.push_back(name);
            writers.push_back(std::move(writer));
        }
        doc.m_SelectedSystems.UpdateFromDefinitions(doc.m_SysDefList, doc.m_ObsDefList, doc.m_HdrList,
                                                    doc.m_NodeDefList);
        for (auto& [id, entry] : doc.m_SelectedSystems) {
            entry.show = 1;
            entry.focus = id == 1 ? 1 : 0;
            entry.showWcd = id == 1 ? 1 : 0;
            entry.monoColor = 2 + id % 8;
            entry.wcdPaletteMode = 1;
            entry.wcdMinIntensity = -40;
            entry.wcdMaxIntensity = 0;
        }
        doc.m_ProjectSettings.Option10 = 2;
        doc.m_ProjectSettings.ColourPalette = 1;
        ViewProperties& vp = doc.m_ViewProperties;
        vp.VP_Mode = 0;
        vp.VP_AutoRange = 0;
        vp.VP_StartDepth = 0;
        vp.VP_Range = 40;
        vp.VP_Timespan = 1000; // 10 000 samples at 10 Hz
        vp.VP_Grid = 1;
        vp.VP_Lines = 1;
        vp.VP_BigDots = 1;
        vp.VP_RainbowColor = 0;
        vp.VP_Annotation = 1;
        vp.VP_Correction = 0;
        doc.RebuildSystemRecords();
        worker.Attach(&doc);
        for (const std::string& name : names) {
            worker.OpenDataBuffer(CString(name.c_str()));
        }
        doc.AddView(&view);
    }
    ~Survey()
    {
        doc.RemoveView(&view);
        worker.Detach();
    }

    // Writes a depth record and a raw-samples record of system `id` at `seconds`.
    void WritePing(int id, double seconds, double depth)
    {
        sSinglebeamRecord record{};
        record.Marker = 1;
        record.Time = TimeAt(seconds);
        record.ObsId = id;
        record.Word24 = 2;
        record.Word26 = 10;
        record.SoundVelocity = 1500.0;
        record.Flags = kSinglebeamVelocityValid;
        record.Depth = depth;
        record.BeamCount = 1;
        writers[id - 1]->AppendRecord(1, &record, sizeof record);
        std::vector<unsigned char> bytes(kSamplesRecordSize, 0);
        for (std::uint32_t k = 0; k < kPingSamples; ++k) {
            const std::uint16_t v = static_cast<std::uint16_t>((k * 37) & 0x7fff);
            std::memcpy(bytes.data() + 280 + 2 * k, &v, sizeof v);
        }
        sRawSamplesRecord head{};
        head.Time = TimeAt(seconds);
        head.ObsId = 100 + id;
        head.SoundSpeed = 1500.0;
        head.SampleRate = 20000.0;
        head.SampleCount = kPingSamples;
        head.SampleType = 2;
        std::memcpy(bytes.data(), &head, sizeof head);
        writers[id - 1]->WriteRecord(2, 1, bytes.data(), kSamplesRecordSize);
    }

    CMarivaneDoc doc;
    BenchWorker worker;
    BenchView view;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<Zav::tools::TableWriter>> writers;
};

// Ten systems of 10 000 samples at 10 Hz, a slow wave per system; the
// water-column image of system 1 set up at the plot size and given pings.
void FillTracks(Survey& survey)
{
    for (int id = 1; id <= kSystems; ++id) {
        DisplaySampleTrack& track = survey.doc.GetSystemData(id)->track;
        track.Clear();
        for (int k = 0; k < kSamplesPerSystem; ++k) {
            DisplaySample s;
            s.time = CZAVTime(kBase + k * 0.1);
            s.d = 5.0 + 2.0 * id + 3.0 * ((k / 50 + id) % 7) / 7.0;
            s.scale = 1.0F;
            s.a = 1.0F;
            track.Append(s, false);
        }
    }
}

void Redraw(benchmark::State& state, int rainbow)
{
    Survey survey(kSystems);
    survey.doc.m_ViewProperties.VP_RainbowColor = rainbow;
    FillTracks(survey);
    survey.view.Prepare(kWidth, kHeight);
    Surface surface(kWidth, kHeight);
    survey.view.RedrawAll();
    survey.view.OnDraw(&surface.dc()); // sets the image up at the plot size
    for (auto _ : state) {
        survey.view.RedrawAll();
        survey.view.OnDraw(&surface.dc());
        benchmark::ClobberMemory();
    }
    state.counters["samples"] =
        static_cast<double>(survey.doc.GetSystemData(1)->track.Samples().size()) * kSystems;
    const CWinDib& dib = survey.doc.m_WcdImage.GetDib();
    state.counters["image_w"] = dib.Width();
    state.counters["image_h"] = dib.Height();
}

// A vertical ping of `count` samples at `seconds`, its intensity rising
// down the beam and changing from ping to ping.
std::unique_ptr<WaterColumnPing> PingAt(double seconds, int count, int k)
{
    auto ping = std::make_unique<WaterColumnPing>();
    ping->sampleRate = 20000.0;
    ping->soundSpeed = 1500.0;
    ping->time = seconds;
    ping->Resize(1, 0);
    WaterColumnBeam& beam = *ping->beams[0];
    beam.beamNumber = 1;
    beam.samples.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        beam.samples[static_cast<std::size_t>(i)] = -40.0F + static_cast<float>((i / 8 + k * 3) % 41);
    }
    return ping;
}

// Lines and dots over a water column of 1920 x 1080: the client is made so
// much larger than the plot that the plot (and with it the image) has that
// size; pings every half second fill the image's whole width.
void BM_RedrawOverWaterColumn1920x1080(benchmark::State& state)
{
    Survey survey(kSystems);
    FillTracks(survey);
    survey.view.Prepare(kWidth, kHeight);
    {
        Surface probe(kWidth, kHeight);
        survey.view.DrawBackground(&probe.dc());
    }
    const CRect plot = survey.view.GetPlotRect();
    const int width = kWidth + (kWidth - plot.Width());
    const int height = kHeight + (kHeight - plot.Height());
    survey.view.Prepare(width, height);
    Surface surface(width, height);
    survey.view.RedrawAll();
    survey.view.OnDraw(&surface.dc()); // sets the image up at the plot size
    auto& pings = survey.doc.GetSystemData(1)->pings;
    const double newest = kBase + (kSamplesPerSystem - 1) * 0.1;
    for (int k = 0; k < 2000; ++k) {
        pings.push_back(PingAt(newest - 999.5 + k * 0.5, 1100, k));
        if (pings.size() == 500) {
            survey.view.RedrawAll();
            survey.view.OnDraw(&surface.dc());
        }
    }
    survey.view.RedrawAll();
    survey.view.OnDraw(&surface.dc());
    for (auto _ : state) {
        survey.view.RedrawAll();
        survey.view.OnDraw(&surface.dc());
        benchmark::ClobberMemory();
    }
    const CWinDib& dib = survey.doc.m_WcdImage.GetDib();
    state.counters["image_w"] = dib.Width();
    state.counters["image_h"] = dib.Height();
    state.counters["queued_pings"] = static_cast<double>(pings.size());
}
BENCHMARK(BM_RedrawOverWaterColumn1920x1080)->Unit(benchmark::kMillisecond);

void BM_RedrawLinesAndDots(benchmark::State& state) { Redraw(state, 0); }
BENCHMARK(BM_RedrawLinesAndDots)->Unit(benchmark::kMillisecond);

void BM_RedrawColourMap(benchmark::State& state) { Redraw(state, 1); }
BENCHMARK(BM_RedrawColourMap)->Unit(benchmark::kMillisecond);

void BM_FillSolidRectOfTheSameBitmap(benchmark::State& state)
{
    Surface surface(kWidth, kHeight);
    for (auto _ : state) {
        surface.dc().FillSolidRect(0, 0, kWidth, kHeight, RGB(10, 20, 30));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillSolidRectOfTheSameBitmap)->Unit(benchmark::kMillisecond);

long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 100 000 pings of system 1 through read passes and a redraw every tenth.
void BM_PeakMemoryOf100000Pings(benchmark::State& state)
{
    constexpr int kPings = 100000;
    for (auto _ : state) {
        const long before = PeakResidentKb();
        Survey survey(1);
        survey.view.Prepare(kWidth, kHeight);
        Surface surface(kWidth, kHeight);
        for (int k = 0; k < kPings; ++k) {
            survey.WritePing(1, k * 0.1, 10.0 + (k % 100) * 0.05);
            survey.worker.ReadData();
            if (k % 10 == 9) {
                survey.view.RedrawAll();
                survey.view.OnDraw(&surface.dc());
            }
        }
        const sSystemData* system = survey.doc.GetSystemData(1);
        state.counters["queued_pings"] = static_cast<double>(system->pings.size());
        state.counters["track_samples"] = static_cast<double>(system->track.Samples().size());
        state.counters["peak_rss_kb_before"] = static_cast<double>(before);
        state.counters["peak_rss_kb"] = static_cast<double>(PeakResidentKb());
    }
}
BENCHMARK(BM_PeakMemoryOf100000Pings)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
