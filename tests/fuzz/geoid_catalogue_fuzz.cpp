// Fuzz target of the geoid model catalogue: the input is written as
// "GEOIDMODELS.xml" in a folder of its own, read into a catalogue, and every
// entry's properties and id are taken. Nothing may escape.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "geo2/catalogues/geoid_catalogue.h"

namespace {

class catalogue_folder {
 public:
  catalogue_folder()
      : root_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-geoid-fuzz-%%%%%%%%")) {
    boost::filesystem::create_directories(root_);
  }
  ~catalogue_folder() {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(root_, ignored);
  }
  std::string write(const uint8_t* data, size_t size) const {
    const std::string path = (root_ / "GEOIDMODELS.xml").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
  }

 private:
  boost::filesystem::path root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const catalogue_folder folder;
  const Zav::geo2::geoid_catalogue catalogue(folder.write(data, size));
  std::size_t total = 0;
  for (const auto& entry : catalogue.entries()) {
    total += static_cast<std::size_t>(entry.id());
    for (const auto& [id, text] : entry.pairs()) total += entry.property(id).size() + text.size();
  }
  return total == static_cast<std::size_t>(-1) ? 1 : 0;
}
