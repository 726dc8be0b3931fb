// The loader base: file resolution inside the model folders, the missing-file
// error and the process-wide quiet-fail setting.
#include "geo2/engine/loaders/loader.h"

#include <atomic>

#include <boost/filesystem/operations.hpp>

#include "geo2/base/settings.h"

namespace Zav::geo2 {

namespace {

// Holds the resolved path and state flags of a file-backed reader and decides where a name may
// lead. set_file sends the name through resolve_file_name, stores the outcome, and on failure
// calls throw_file_not_found, which throws or returns according to one flag shared by all loaders
// in the process.
std::atomic<bool> g_quiet_fail{true};
std::atomic<int> g_max_log_size{100};

bool is_regular_file(const std::string& path) {
  boost::system::error_code error;
  // The error-code overload makes a failed file query come back as false instead of an exception.
  return boost::filesystem::is_regular_file(path, error);
}

}  // namespace

file_not_found::file_not_found(const std::string& path)
    : geo_error("geo2::error: file '" + path + "' cannot be found"), path_(path) {}

void throw_file_not_found(const std::string& path) {
  if (!loader::quiet_fail()) throw file_not_found(path);
}

loader::loader() {
  // Each default construction rereads both settings, so it overwrites a value given earlier to
  // set_quiet_fail; copying a loader does not.
  g_quiet_fail.store(settings::get_int("loader_quiet_fail", 1) != 0);
  g_max_log_size.store(settings::get_int("loader_max_log_size", 100));
}

loader::loader(const loader& other)
    : path_(other.path_), loaded_(other.loaded_), file_exists_(other.file_exists_), byte_order_(other.byte_order_) {}

loader::~loader() = default;

void loader::reset() {
  path_.clear();
  loaded_ = false;
  file_exists_ = true;
  byte_order_ = 0;
}

bool loader::set_file(const std::string& name) {
  std::string full;
  const bool exists = resolve_file_name(name, full);
  // Stored before the failure branch, so path() still names the file after a throw.
  path_ = full;
  if (!exists) {
    file_exists_ = false;
    throw_file_not_found(full);
  }
  return exists;
}

std::string loader::path() const { return path_; }

bool loader::quiet_fail() noexcept { return g_quiet_fail.load(); }
void loader::set_quiet_fail(bool quiet) noexcept { g_quiet_fail.store(quiet); }
int loader::max_log_size() noexcept { return g_max_log_size.load(); }

bool loader::resolve_file_name(const std::string& name, std::string& full) {
  full = name;
  if (name.empty()) return false;
  // A path inside the model folders holds no ".." below its folder; any
  // other name with ".." is refused by is_relative_file_name.
  if (!settings::is_in_model_folders(name)) {
    if (!settings::is_relative_file_name(name)) return false;
    const std::string folder = settings::find_file(name);
    if (folder.empty()) return false;
    // Joined without a separator, so the folder from find_file has to end with one.
    full = folder + name;
  }
  return is_regular_file(full);
}

bool loader::may_open(const std::string& path) {
  return !path.empty() && settings::is_in_model_folders(path);
}

}  // namespace Zav::geo2
