// Fuzz target of the tagged-data container and the file path of the vkd
// reader: the input is written to a file in a private temporary folder, its
// header read and its tags walked, then the file is read as a graphics file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geometry/cad/primitives.h"
#include "geometry/sd/sd_file.h"
#include "geometry/vkd/vkd_reader.h"
#include "tests/fuzz/geometry_fuzz_errors.h"

namespace {

constexpr int kMaxWalk = 1100;

// A folder of this process's own, removed at exit.
const std::string& input_path() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zav-sd-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) zav_fuzz::finding("cannot make a temporary folder");
    static const std::string folder = pattern;
    std::atexit([] {
      std::remove((folder + "/input.sd").c_str());
      ::rmdir(folder.c_str());
    });
    return folder + "/input.sd";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = input_path();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) zav_fuzz::finding("cannot write the input file");
  if (size != 0 && std::fwrite(data, 1, size, out) != size) zav_fuzz::finding("short write");
  std::fclose(out);

  {
    Zav::sd_file container(1);
    if (container.open(path.c_str(), "rb") == 0) {
      container.read_header(false, false);
      for (int i = 0; i < kMaxWalk; ++i) {
        std::int64_t tag_size = 0;
        if (container.next_tag(&tag_size) == -1 && std::feof(container.stream()) != 0) break;
        if (container.skip_data(0) != 0) break;
      }
      container.close();
    }
  }
  zav_fuzz::expect_documented_errors([&] {
    Zav::cad::group root;
    Zav::cad::read_vkd_file(path, root);
  });
  return 0;
}
