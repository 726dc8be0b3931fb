// The loader registry: one lazily created instance behind a mutex. While the
// thread that creates it registers the built-in formats, their calls back
// into the registry run without taking the mutex it already holds.
#include "geo2/engine/loaders/loader_registry.h"

#include <mutex>

#include "geo2/engine/loaders/ntv2_loader.h"
#include "geo2/engine/loaders/dsbb_loader.h"
#include "geo2/engine/loaders/east_north_loader.h"
#include "geo2/engine/loaders/gtx_loader.h"
#include "geo2/engine/loaders/lat_lon_loader.h"
#include "geo2/engine/loaders/nadcon_loader.h"
#include "geo2/engine/loaders/ngs_loader.h"
#include "geo2/engine/loaders/nrcan_loader.h"

namespace Zav::geo2 {

namespace {

std::mutex g_mutex;
loader_registry* g_registry = nullptr;
// True on the thread that is registering the built-ins (it holds g_mutex).
thread_local bool t_setting_up = false;

struct setup_guard {
  setup_guard() { t_setting_up = true; }
  ~setup_guard() { t_setting_up = false; }
};

}  // namespace

// Runs `action` on the registry with the mutex held (or on the thread that
// already holds it while registering the built-ins).
template <class Action>
static auto with_registry(Action&& action) {
  if (t_setting_up) return action(g_registry);
  std::lock_guard<std::mutex> lock(g_mutex);
  return action(g_registry);
}

// The built-ins are read from the settings as they register, which may
// throw (a settings file that does not parse). A registry is kept only once
// all of them registered: a part-filled one would go on answering without
// them, so it is dropped and the next use builds it again.
void loader_registry::ensure_created(loader_registry*& registry) {
  if (registry != nullptr) return;
  registry = new loader_registry();
  setup_guard guard;
  try {
    fill_builtins();
  } catch (...) {
    delete registry;
    registry = nullptr;
    throw;
  }
}

void loader_registry::fill_builtins() {
  g_registry->grid_loaders_.clear();
  g_registry->tin_loaders_.clear();
  dsbb_loader().register_loader();
  lat_lon_loader().register_loader();
  east_north_loader().register_loader();
  nadcon_loader().register_loader();
  ngs_loader().register_loader();
  nrcan_loader().register_loader();
  ntv2_loader().register_loader();
  gtx_loader().register_loader();
}

loader_registry& loader_registry::instance() {
  return *with_registry([](loader_registry*& registry) {
    ensure_created(registry);
    return registry;
  });
}

void loader_registry::register_builtin_loaders() {
  with_registry([](loader_registry*& registry) {
    if (registry == nullptr) {
      ensure_created(registry);  // registers them
      return 0;
    }
    // A refill that fails leaves the registry as it was.
    auto grids = std::move(registry->grid_loaders_);
    auto tins = std::move(registry->tin_loaders_);
    setup_guard guard;
    try {
      fill_builtins();
    } catch (...) {
      registry->grid_loaders_ = std::move(grids);
      registry->tin_loaders_ = std::move(tins);
      throw;
    }
    return 0;
  });
}

void loader_registry::add_grid_loader(const std::string& name, const grid_loader& prototype) {
  std::unique_ptr<grid_loader> copy = prototype.clone();
  std::unique_ptr<grid_loader> old;
  with_registry([&](loader_registry*& registry) {
    ensure_created(registry);
    std::unique_ptr<grid_loader>& slot = registry->grid_loaders_[name];
    old = std::move(slot);
    slot = std::move(copy);
    return 0;
  });
}

void loader_registry::add_tin_loader(const std::string& name, const tin_loader& prototype) {
  std::unique_ptr<tin_loader> copy = prototype.clone();
  std::unique_ptr<tin_loader> old;
  with_registry([&](loader_registry*& registry) {
    ensure_created(registry);
    std::unique_ptr<tin_loader>& slot = registry->tin_loaders_[name];
    old = std::move(slot);
    slot = std::move(copy);
    return 0;
  });
}

void loader_registry::add_unless_present(const std::string& name, const grid_loader& prototype) {
  std::unique_ptr<grid_loader> copy = prototype.clone();
  with_registry([&](loader_registry*& registry) {
    ensure_created(registry);
    registry->grid_loaders_.try_emplace(name, std::move(copy));
    return 0;
  });
}

void loader_registry::add_unless_present(const std::string& name, const tin_loader& prototype) {
  std::unique_ptr<tin_loader> copy = prototype.clone();
  with_registry([&](loader_registry*& registry) {
    ensure_created(registry);
    registry->tin_loaders_.try_emplace(name, std::move(copy));
    return 0;
  });
}

grid_loader* loader_registry::find_grid_loader(const std::string& name) {
  return with_registry([&](loader_registry*& registry) -> grid_loader* {
    ensure_created(registry);
    const auto entry = registry->grid_loaders_.find(name);
    return entry == registry->grid_loaders_.end() ? nullptr : entry->second.get();
  });
}

tin_loader* loader_registry::find_tin_loader(const std::string& name) {
  return with_registry([&](loader_registry*& registry) -> tin_loader* {
    ensure_created(registry);
    const auto entry = registry->tin_loaders_.find(name);
    return entry == registry->tin_loaders_.end() ? nullptr : entry->second.get();
  });
}

std::unique_ptr<grid_loader> loader_registry::clone_grid_loader(const std::string& name) {
  return with_registry([&](loader_registry*& registry) -> std::unique_ptr<grid_loader> {
    ensure_created(registry);
    const auto entry = registry->grid_loaders_.find(name);
    return entry == registry->grid_loaders_.end() ? nullptr : entry->second->clone();
  });
}

std::unique_ptr<tin_loader> loader_registry::clone_tin_loader(const std::string& name) {
  return with_registry([&](loader_registry*& registry) -> std::unique_ptr<tin_loader> {
    ensure_created(registry);
    const auto entry = registry->tin_loaders_.find(name);
    return entry == registry->tin_loaders_.end() ? nullptr : entry->second->clone();
  });
}

bool loader_registry::contains(const std::string& name) {
  return with_registry([&](loader_registry*& registry) {
    ensure_created(registry);
    return registry->grid_loaders_.count(name) != 0 || registry->tin_loaders_.count(name) != 0;
  });
}

void loader_registry::clear() {
  with_registry([&](loader_registry*& registry) {
    if (registry != nullptr) {
      registry->grid_loaders_.clear();
      registry->tin_loaders_.clear();
    }
    return 0;
  });
}

void loader_registry::release() {
  loader_registry* doomed = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    doomed = g_registry;
    g_registry = nullptr;
  }
  delete doomed;
}

void register_tin_loader(const std::string& name, const tin_loader& prototype) {
  loader_registry::add_unless_present(name, prototype);
}

}  // namespace Zav::geo2
