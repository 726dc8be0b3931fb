// Zav::geo2::loader, the base of every file-backed model reader (grid shift
// files, geoid grids, TIN models): the resolved path of the model file, the
// missing-file rule and the process-wide quiet-fail setting.
#pragma once

#include <string>

#include "geo2/base/geo_error.h"

namespace Zav::geo2 {

// A model file that cannot be found (or may not be opened). The message is
// "geo2::error: file '<path>' cannot be found".
class file_not_found : public geo_error {
 public:
  explicit file_not_found(const std::string& path);
  const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

// Throws file_not_found for the path unless the quiet-fail flag is set; with
// the flag set it returns and the caller reports failure by its result.
void throw_file_not_found(const std::string& path);

class loader {
 public:
  // Reads "loader_quiet_fail" (default 1) and "loader_max_log_size" (default
  // 100) into the process-wide values.
  loader();
  // Copies path, flags and byte order (not the process-wide values).
  loader(const loader& other);
  loader& operator=(const loader&) = delete;

  virtual ~loader();
  // Clears the path, loaded false, file exists true, byte order 0.
  virtual void reset();
  // Registers a prototype of the concrete loader in the loader registry.
  virtual void register_loader() = 0;
  // Resolves the name (resolve_file_name) and keeps the resolved path. A
  // missing or refused name sets file exists false and throws file_not_found
  // unless quiet-fail is set. Returns whether the file exists.
  virtual bool set_file(const std::string& name);
  // The current path.
  virtual std::string path() const;

  bool loaded() const noexcept { return loaded_; }
  bool file_exists() const noexcept { return file_exists_; }
  int byte_order() const noexcept { return byte_order_; }

  // The process-wide quiet-fail flag and maximum log size (atomics).
  static bool quiet_fail() noexcept;
  static void set_quiet_fail(bool quiet) noexcept;
  static int max_log_size() noexcept;

  // Where a model file name leads. A name that already lies inside the
  // folders the finders search (settings::is_in_model_folders: a path
  // composed from a found folder, which may itself be named through "..")
  // is taken as given; any other relative name without a ".." component
  // (either separator) is looked up with settings::find_file and gives the
  // found folder + name; anything else is refused. `full` receives the
  // resolved path, or the name as given when it is refused or not found.
  // True when the name resolved and the file exists; the disk is never
  // touched for a refused name (but for resolving a model folder named
  // through "..").
  static bool resolve_file_name(const std::string& name, std::string& full);
  // True when the path may be opened: inside the model folders
  // (settings::is_in_model_folders), so no ".." below its folder.
  static bool may_open(const std::string& path);

 protected:
  std::string path_;
  bool loaded_ = false;
  bool file_exists_ = true;
  int byte_order_ = 0;
};

}  // namespace Zav::geo2
