// Starting and releasing the geodesy library: the settings pointed at the
// machine's folders and read, the model lists and predefined set-ups loaded,
// the graphics-file TIN loader registered; and the later refresh of the
// project folders, reload of the model lists and release of the caches.
#pragma once

#include "geo2/catalogues/startup_folders.h"

namespace Zav::geo2 {

/// The start-up and shut-down interface.
class geo2_init {
public:
    geo2_init() = default;
    geo2_init(const geo2_init&) = delete;
    geo2_init& operator=(const geo2_init&) = delete;
    virtual ~geo2_init() = default;

    /// settings::load, then load_model_settings.
    virtual void load_settings();
    /// The geoid factory, then the loader registry.
    virtual void release();
};

/// The start-up proper; `initialised` once set_up ran to its end.
class geo2_initializer : public geo2_init {
public:
    /// When initialised: geoid factory, loader registry, predefined registry,
    /// geoid finder, shift finder, then not initialised. Otherwise nothing.
    void release() override;
    /// Nothing when initialised. Otherwise configure_settings, settings::load
    /// and load_model_settings; then the six locations and four directories
    /// from the folders when the settings file could not be used, else only
    /// location 6; then the geoid finder, shift finder and predefined
    /// registry loaded, "vkd" registered, and initialised set. What a step
    /// throws reaches the caller and leaves the object not initialised.
    void set_up(const geo2_folders& folders);
    bool initialised() const noexcept { return initialised_; }

private:
    bool initialised_ = false;
};

/// default_folders, a new current start-up object (the previous one deleted
/// without release), then its set_up. Throws what set_up throws.
/// geo2_initialize, geo2_release, reload_model_lists, refresh_project_paths and
/// geo2_initialised run under one start-up mutex, so any thread may call them.
void geo2_initialize();
/// Without a current object: releases the geoid factory and loader registry
/// only. Otherwise the object's release, and the object deleted.
void geo2_release();
/// True when a current start-up object exists and its set-up ran to its end.
bool geo2_initialised();
/// Both finders cleared, then the geoid and shift lists loaded again.
void reload_model_lists();
/// Locations 2 (support) and 1 (project) from the registry again; the path
/// tokens stay.
void refresh_project_paths();

}  // namespace Zav::geo2
