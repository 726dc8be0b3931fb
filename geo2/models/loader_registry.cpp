// The loader registry: one lazily created instance behind a mutex. While the
// thread that creates it registers the built-in formats, their calls back
// into the registry run without taking the mutex it already holds.
#include "geo2/models/loader_registry.h"

#include <mutex>

#include "geo2/core/loaders/ntv2_loader.h"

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

// Runs `action` on the registry with the mutex held, creating the registry
// (pointer first, then the built-ins) when there is none.
template <class Action>
static auto with_registry(Action&& action) {
  if (t_setting_up) return action(g_registry);
  std::lock_guard<std::mutex> lock(g_mutex);
  return action(g_registry);
}

void loader_registry::ensure_created(loader_registry*& registry) {
  if (registry != nullptr) return;
  registry = new loader_registry();
  setup_guard guard;
  register_builtin_loaders();
}

void loader_registry::register_builtin_loaders() {
  g_registry->grid_loaders_.clear();
  // Later grid formats come before and after this one in the fixed order.
  ntv2_loader().register_loader();
}

void loader_registry::add_grid_loader(const std::string& name, const grid_loader& prototype) {
  std::unique_ptr<grid_loader> copy = prototype.clone();
  std::unique_ptr<grid_loader> old;
  auto add = [&](loader_registry*& registry) {
    ensure_created(registry);
    std::unique_ptr<grid_loader>& slot = registry->grid_loaders_[name];
    old = std::move(slot);
    slot = std::move(copy);
    return 0;
  };
  with_registry(add);
}

void loader_registry::add_unless_present(const std::string& name, const grid_loader& prototype) {
  std::unique_ptr<grid_loader> copy = prototype.clone();
  auto add = [&](loader_registry*& registry) {
    ensure_created(registry);
    registry->grid_loaders_.try_emplace(name, std::move(copy));
    return 0;
  };
  with_registry(add);
}


grid_loader* loader_registry::find_grid_loader(const std::string& name) {
  auto find = [&](loader_registry*& registry) -> grid_loader* {
    ensure_created(registry);
    const auto entry = registry->grid_loaders_.find(name);
    return entry == registry->grid_loaders_.end() ? nullptr : entry->second.get();
  };
  return with_registry(find);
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

}  // namespace Zav::geo2
