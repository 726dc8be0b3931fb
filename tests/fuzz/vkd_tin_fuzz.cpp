// Fuzz target of the vkd TIN reader and the TIN shift over what it reads:
// the input becomes a model file in a folder of its own, a clone of the
// "vkd" prototype loads it, the TIN takes the mesh (triangulating a
// point-only one) and corrects a few points of its rectangle. Only the
// documented errors may leave: an invalid mesh, a vertex set the
// triangulation refuses, a rectangle the index cannot divide, a point
// without a plane height.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>

#include "geo2/base/geo_error.h"
#include "geo2/engine/loaders/loader.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/models/tin_shift.h"
#include "geo2/engine/loaders/vkd_tin_loader.h"
#include "geo2/engine/operations/operation_errors.h"

namespace {

// One model folder per fuzzing process, removed when it ends.
class tin_model_folder {
 public:
  tin_model_folder()
      : root_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-tin-fuzz-%%%%%%%%")) {
    boost::filesystem::create_directories(root_ / "Shift");
    Zav::geo2::settings::set_locations({{1, root_.generic_string() + "/"}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}});
    Zav::geo2::vkd::vkd_loader().register_loader();
  }
  ~tin_model_folder() {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(root_, ignored);
  }
  void write(const uint8_t* data, size_t size) const {
    std::ofstream out((root_ / "Shift" / "fuzz.vkd").string(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  boost::filesystem::path root_;
};

void correct(Zav::geo2::tin_shift& tin, double x, double y) {
  Zav::geo2::vertex p{x, y, 10};
  if (!tin.prepare(p, 0x1014)) return;
  try {
    Zav::geo2::vertex out;
    tin.apply(out, p);
  } catch (const Zav::geo2::undefined_result&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tin_model_folder folder;
  Zav::geo2::loader::set_quiet_fail(true);
  folder.write(data, size);
  auto loader = Zav::geo2::loader_registry::clone_tin_loader("vkd");
  if (!loader) __builtin_trap();
  loader->set_file("fuzz.vkd");
  Zav::geo2::tin_loader::mesh mesh;
  Zav::geo2::tin_loader::area_list areas;
  if (!loader->load(mesh, areas)) return 0;
  Zav::geo2::tin_shift tin;
  try {
    tin.set_model(mesh, areas);
    if (!tin.has_triangles()) tin.prepare_mesh(true);
  } catch (const Zav::geo2::geo_error&) {
    return 0;  // a non-finite vertex or an index beyond the vertices
  } catch (const std::invalid_argument&) {
    return 0;  // a rectangle too wide for the index
  } catch (const std::runtime_error&) {
    return 0;  // the triangulation's refusal
  }
  const double w = tin.west(), e = tin.east(), s = tin.south(), n = tin.north();
  for (const auto& [fx, fy] : {std::pair{0.5, 0.5}, {0.0, 0.0}, {1.0, 1.0}, {0.25, 0.75}, {0.9, 0.1}})
    correct(tin, w + (e - w) * fx, s + (n - s) * fy);
  return 0;
}
