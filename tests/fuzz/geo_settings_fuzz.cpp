// Fuzz target of the geodetic settings file: the input becomes the process's
// "settings.xml", which is initialised, loaded and read through the getters
// and tables. A load may succeed, report false, or raise the XML tree's own
// errors; anything else (a node-kind error from a group, a crash) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>

#include "foundation/xml/reader.h"
#include "geo2/base/settings.h"

namespace {

using Zav::geo2::settings;

// One file per fuzzing process, removed when it ends.
class input_file {
 public:
  input_file()
      : path_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-geo-settings-%%%%%%%%.xml")) {
    settings::set_path_token(settings::kSettingsPathToken, "/settings");
    settings::set_path_token(settings::kPublicPathToken, "C:\\Public");
  }
  ~input_file() { remove(); }
  std::string path() const { return path_.string(); }
  void remove() const {
    boost::system::error_code ignored;
    boost::filesystem::remove(path_, ignored);
  }

 private:
  boost::filesystem::path path_;
};

void read_everything() {
  (void)settings::get_value("grid_mask_value");
  (void)settings::get_double("grid_max_value_m", 1e6);
  (void)settings::get_int("loader_quiet_fail", 1);
  (void)settings::get_string("geoid_layer_name", "GEOIDPOINTS");
  for (const auto& [id, folder] : settings::locations()) {
    (void)settings::location_folder(id, settings::geoid_directory);
    (void)settings::expand_path_tokens(folder);
  }
  for (const auto& [id, name] : settings::directories()) (void)settings::is_in_model_folders(name + "x");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const input_file file;
  {
    std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // A load keeps the directory table when the file has none, so each input
  // starts from an empty one, whatever the input before it held.
  settings::set_directories({});
  settings::init(file.path());
  try {
    // Every getter loads on demand, so after a failed load each one reads
    // the whole file again to the same end: one getter keeps that path, the
    // rest read what a successful load gave.
    if (settings::load())
      read_everything();
    else
      (void)settings::get_value("grid_mask_value");
  } catch (const Zav::xml::reader::parse_error&) {
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()) != "xml::dom: too many tags closed") throw;
  }
  // The settings are the process's own: what this input set is undone, so
  // that whatever runs next in the process (the replay runs every target in
  // one) reads no settings file but its own.
  file.remove();
  settings::reset();
  return 0;
}
