// The start-up object, its set-up and release, under the start-up mutex.

#include "geo2/catalogues/geo2_startup.h"

#include <memory>
#include <mutex>

#include "geo2/engine/models/geoid_factory.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/engine/models/model_settings.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/base/settings.h"
#include "geo2/catalogues/predefined_registry.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/loaders/vkd_tin_loader.h"

namespace Zav::geo2 {

namespace {

// Start-up, reload, refresh and release may come from the display's worker
// and user-interface threads through the older library. Never taken on a
// conversion path.
std::mutex& startup_mutex()
{
    // The mutex is not recursive, so a function that holds it must not call another of the locking
    // functions below; they work on the finders and the current object directly.
    static std::mutex mutex;
    return mutex;
}

// The current start-up object; deleted without release at exit.
std::unique_ptr<geo2_init>& current()
{
    // Read or replace this only while holding startup_mutex(), as the functions below do.
    static std::unique_ptr<geo2_init> object;
    return object;
}

}  // namespace

void geo2_init::load_settings()
{
    settings::load();
    load_model_settings();
}

void geo2_init::release()
{
    geoid_factory::release();
    loader_registry::release();
}

void geo2_initializer::release()
{
    if (!initialised_)
        return;
    geoid_factory::release();
    loader_registry::release();
    // The registry was built over the two finders, so it is emptied before them. The process-wide
    // objects themselves remain, and a later set_up fills the same ones again.
    wkt::predefined_registry::instance()->clear();
    wkt::geoid_model_finder::instance()->clear();
    wkt::shift_model_finder::instance()->clear();
    initialised_ = false;
}

void geo2_initializer::set_up(const geo2_folders& folders)
{
    if (initialised_)
        return;
    // The result is kept until the settings are loaded, because the locations set below must come
    // after settings::load to have the last word.
    const bool ok = configure_settings(folders);
    settings::load();
    load_model_settings();
    if (!ok) {
        settings::set_location(3, folders.public_folder);
        settings::set_location(4, folders.settings_folder);
        settings::set_location(5, folders.program_folder);
        settings::set_location(6, folders.app_data_folder);
        settings::set_location(2, folders.support_folder);
        settings::set_location(1, folders.project_folder);
        settings::set_directory(4, "Setup");
        settings::set_directory(1, "Geoid");
        settings::set_directory(2, "Shift");
        settings::set_directory(3, "NadCon");
    } else {
        settings::set_location(6, folders.app_data_folder);
    }
    // The loaders ask settings for their folders, so the locations and directories must be in
    // place by now. The registry follows the finders it is built over.
    wkt::geoid_model_finder::instance()->load();
    wkt::shift_model_finder::instance()->load();
    wkt::predefined_registry::instance()->load();
    vkd::vkd_loader().register_loader();
    // Set last, so that a step that throws leaves the flag false and set_up can be run again.
    initialised_ = true;
}

void geo2_initialize()
{
    std::lock_guard lock(startup_mutex());
    const geo2_folders folders = default_folders();
    // A fresh object starts not initialised, so each call runs the whole set-up again. It is
    // stored before set_up: if that throws, the object stays current, geo2_initialised answers
    // false, and geo2_release just deletes it.
    current() = std::make_unique<geo2_initializer>();
    static_cast<geo2_initializer&>(*current()).set_up(folders);
}

void geo2_release()
{
    std::lock_guard lock(startup_mutex());
    if (!current()) {
        geo2_init().release();
        return;
    }
    current()->release();
    current().reset();
}

bool geo2_initialised()
{
    std::lock_guard lock(startup_mutex());
    // The cast gives null for an absent object as well as for one of another type, so one test
    // covers both.
    const auto* initializer = dynamic_cast<const geo2_initializer*>(current().get());
    return initializer != nullptr && initializer->initialised();
}

void reload_model_lists()
{
    std::lock_guard lock(startup_mutex());
    // Both lists are emptied before either is loaded, so no old shift model remains while the
    // geoid models are read. The predefined registry is not reloaded.
    wkt::shift_model_finder::instance()->clear();
    wkt::geoid_model_finder::instance()->clear();
    wkt::geoid_model_finder::instance()->load();
    wkt::shift_model_finder::instance()->load();
}

void refresh_project_paths()
{
    std::lock_guard lock(startup_mutex());
    const auto [project, support] = project_paths();
    // Only the locations change here; model lists already loaded keep their content until
    // reload_model_lists runs.
    settings::set_location(2, support);
    settings::set_location(1, project);
}

}  // namespace Zav::geo2
