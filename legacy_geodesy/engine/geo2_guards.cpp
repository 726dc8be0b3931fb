// The start, reload and stop guards of the newer geodesy library, over one
// atomic "started by the legacy side" flag. Exceptions of the newer library
// stop here: the legacy geodesy never throws.
#include "legacy_geodesy/engine/geo2_guards.h"

#include <atomic>
#include <exception>

#include "foundation/log/log.h"
#include "geo2/catalogues/geo2_startup.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/shift_model_finder.h"

namespace {

std::atomic<bool> startedByLegacy{false};

// Runs `step`; an exception is logged as a warning with `what` and false is
// returned.
template <typename Step>
bool Guarded(const char* what, Step step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        QLog::LogPrintf(QLog::Warning, "Geodesy library %s failed: %s", what, error.what());
    } catch (...) {
        QLog::LogPrintf(QLog::Warning, "Geodesy library %s failed: %s", what, "unknown error");
    }
    return false;
}

bool Geo2Running()
{
    bool running = false;
    Guarded("state query", [&running] { running = Zav::geo2::geo2_initialised(); });
    return running;
}

void StartNow()
{
    if (Guarded("start-up", [] { Zav::geo2::geo2_initialize(); }))
        startedByLegacy = true;
}

void StopNow()
{
    if (Guarded("release", [] { Zav::geo2::geo2_release(); }))
        startedByLegacy = false;
}

}  // namespace

void StartGeo2Library()
{
    if (Geo2Running() || startedByLegacy)
        return;
    StartNow();
}

void EnsureGeo2Library()
{
    if (startedByLegacy || Geo2Running())
        return;
    StartNow();
}

void StartOrReloadGeo2Library()
{
    if (!startedByLegacy) {
        EnsureGeo2Library();
        return;
    }
    if (Guarded("folder refresh", [] { Zav::geo2::refresh_project_paths(); }))
        Guarded("model list reload", [] { Zav::geo2::reload_model_lists(); });
}

void StopGeo2Library()
{
    if (Geo2Running() && startedByLegacy)
        StopNow();
}

void StopGeo2LibraryIfStarted()
{
    if (startedByLegacy && Geo2Running())
        StopNow();
}

bool HasGeo2VerticalModels()
{
    bool any = false;
    Guarded("geoid list query", [&any] { any = !Zav::geo2::wkt::geoid_model_finder::instance()->empty(); });
    return any;
}

bool HasGeo2ShiftModels()
{
    bool any = false;
    Guarded("shift list query", [&any] { any = !Zav::geo2::wkt::shift_model_finder::instance()->empty(); });
    return any;
}

bool IsGeo2StartedByLegacy() { return startedByLegacy; }

void ResetGeo2StartedFlag() { startedByLegacy = false; }
