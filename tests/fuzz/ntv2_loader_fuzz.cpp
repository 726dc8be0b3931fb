// Fuzz target of the NTv2 grid loader: the input becomes a grid file in a
// model folder of its own; a clone of the registered "ntv2" prototype (quiet
// failures) reads the header, then each of the first 16 sub-grids is selected
// on a clone of it, sized, read whole into pairs and read in a window around
// its middle. Every outcome is a result: nothing may escape.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/loader_registry.h"

namespace {

using Zav::geo2::settings;

// One model folder per fuzzing process, removed when it ends.
class model_folder {
 public:
  model_folder()
      : root_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-ntv2-fuzz-%%%%%%%%")) {
    boost::filesystem::create_directories(root_ / "Shift");
    settings::set_locations({{1, root_.generic_string() + "/"}});
    settings::set_directories({{2, "Shift/"}});
  }
  ~model_folder() {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(root_, ignored);
  }
  void write(const uint8_t* data, size_t size) const {
    std::ofstream out;
    out.rdbuf()->pubsetbuf(nullptr, 0);  // one write: no stream buffer
    out.open((root_ / "Shift" / "fuzz.gsb").string(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  boost::filesystem::path root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const model_folder folder;
    folder.write(data, size);

    const Zav::geo2::grid_loader* prototype = Zav::geo2::loader_registry::find_grid_loader("ntv2");
    if (prototype == nullptr)
        __builtin_trap();
    auto header = prototype->clone();
    Zav::geo2::loader::set_quiet_fail(true);
    header->set_file("fuzz.gsb");
    header->set_value_settings(0x000F, {1, 1, 1}, 0.0);
    if (!header->read_header_and_size())
        return 0;
    const int count = std::min(header->grid_count(), 16);
    std::vector<double> first, second;
    for (int i = 0; i < count; ++i) {
        auto grid = header->clone();
        grid->select_grid(i);
        if (!grid->read_header_and_size())
            continue;
        (void)grid->read_data(first, second);
        const double x = (grid->x_limits().min + grid->x_limits().max) / 2;
        const double y = (grid->y_limits().min + grid->y_limits().max) / 2;
        (void)grid->read_data_around(x, y, first, second);
    }
    return 0;
}
