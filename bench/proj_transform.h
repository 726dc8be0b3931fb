// What the benchmarks measured beside PROJ share: a PROJ context and one
// transformation (from a definition, or between two CRSs), owned together,
// and the loop that runs one step per iteration over an array of points.
#pragma once

#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>
#include <proj.h>

namespace proj_bench {

// A PROJ context and the transformation PROJ creates in it from a definition
// ("+proj=cart +ellps=WGS84", a pipeline, ...). get() is null when PROJ cannot
// create it; valid() says whether it could. Both die with the owner.
class proj_transform {
public:
    explicit proj_transform(const char* definition) : context_(proj_context_create())
    {
        pj_ = proj_create(context_, definition);
    }

    // The same, with PROJ looking for grids in `grids_folder` first, then in
    // its own data folder (proj.db).
    proj_transform(const std::string& grids_folder, const std::string& definition) : context_(proj_context_create())
    {
        const char* paths[] = {grids_folder.c_str(), "/usr/share/proj"};
        proj_context_set_search_paths(context_, 2, paths);
        pj_ = proj_create(context_, definition.c_str());
    }

    // The transformation PROJ chooses between two CRS definitions, with
    // longitude before latitude and easting before northing on both sides.
    static proj_transform between(const char* from, const char* to) { return proj_transform(from, to); }

    ~proj_transform()
    {
        if (pj_ != nullptr)
            proj_destroy(pj_);
        proj_context_destroy(context_);
    }

    proj_transform(const proj_transform&) = delete;
    proj_transform& operator=(const proj_transform&) = delete;

    PJ* get() const { return pj_; }
    bool valid() const { return pj_ != nullptr; }

private:
    proj_transform(const char* from, const char* to) : context_(proj_context_create())
    {
        PJ* chosen = proj_create_crs_to_crs(context_, from, to, nullptr);
        pj_ = proj_normalize_for_visualization(context_, chosen);
        proj_destroy(chosen);
    }

    PJ_CONTEXT* context_;
    PJ* pj_ = nullptr;
};

// True when PROJ created `transform`; otherwise marks the benchmark skipped
// with `message` (the caller returns before its loop) and answers false.
inline bool created_or_skip(benchmark::State& state, const proj_transform& transform, const char* message)
{
    if (transform.valid())
        return true;
    state.SkipWithError(message);
    return false;
}

// Runs `step(points[i])` once per iteration, cycling over `points` (so every
// iteration sees another point), keeps what it returns from the optimiser and
// counts one item per iteration. `points` must not be empty.
template <class Points, class Step>
void cycle_points(benchmark::State& state, const Points& points, Step&& step)
{
    std::size_t i = 0;
    for (auto _ : state) {
        auto&& out = step(points[i]);
        benchmark::DoNotOptimize(out);
        if (++i == points.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace proj_bench
