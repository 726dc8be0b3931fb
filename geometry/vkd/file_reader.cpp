// A whole graphics file into a CAD tree: finding the vkd data (plain file or
// the SD_VKD_DATA tag of a tagged-data container), reading small files from
// memory and large ones from disk, the top-level read and read_primitive.
#include <fstream>
#include <sstream>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "foundation/files/file_open_error.h"
#include "geometry/cad/id_numbering.h"
#include "geometry/sd/sd_file.h"
#include "geometry/vkd/read_file_contents.h"
#include "geometry/vkd/tag.h"
#include "geometry/vkd/vkd_reader.h"
#include "platform/win32/path_mapping.h"

namespace Zav::vkd {

namespace {

constexpr std::uint32_t kGroupTag = make_tag("grup");

}  // namespace

void read_top_level(file_iterator level, Zav::cad::group& root) {
  const file_iterator end = level.end();
  while (!(level == end)) {
    const block_header& header = level.header();
    if (header.tag == kGroupTag && has_children(header)) read_group(level.children(), root, 0);
    level.next();
  }
  Zav::cad::number_ids(root);
  for (auto it = root.begin(); it != root.end();) {
    if (it->kind() == Zav::cad::kGroupKind)
      ++it;
    else
      it = root.erase(it);
  }
}

}  // namespace Zav::vkd

namespace Zav::cad {

namespace {

constexpr int kSdVkd = 10640;
constexpr int kSdVkdData = 1600;

// Where the vkd data of a file lie: at 0 to the file's end for a plain file,
// or in the SD_VKD_DATA tag of a container. False for a container that holds
// no vkd data (its first tags are others).
bool locate_vkd_data(const boost::filesystem::path& file, std::int64_t& start, std::int64_t& length) {
  start = 0;
  length = 0;
  sd_file container(1);
  // The container takes names in the Windows form and maps them to the disk.
  const std::string name = Zav::platform::ToWindowsPath(file.string());
  if (container.open(name.c_str(), "rb") != 0) return true;
  const int status = container.read_header(false, false);
  if (status == 1 || status == 2) return true;
  std::int64_t size = 0;
  if (container.next_tag(&size) != kSdVkd) return false;
  if (container.next_tag(&size) != kSdVkdData) return false;
  start = container.tag_data_position();
  length = size;
  return true;
}

}  // namespace

void read_vkd_file(const boost::filesystem::path& file, group& root) {
  std::int64_t start = 0;
  std::int64_t length = 0;
  if (!locate_vkd_data(file, start, length)) return;

  boost::filesystem::ifstream stream(file, std::ios::in | std::ios::binary);
  // A folder opens as a stream here but not on Windows; it is no file to read.
  boost::system::error_code ignored;
  if (!stream.is_open() || boost::filesystem::is_directory(file, ignored)) throw file_open_error(file);
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg();
  stream.seekg(0, std::ios::beg);

  // A negative or zero length means "to the end"; a length past the end is
  // cut there by the iterator, so a bad size never reaches an allocation.
  if (size >= 0 && static_cast<std::uint64_t>(size) < kInMemoryReadLimit) {
    std::string bytes;
    read_file_contents(file, bytes, kInMemoryReadLimit);
    std::istringstream memory(std::move(bytes));
    Zav::vkd::read_top_level(Zav::vkd::file_iterator(memory, start, length), root);
  } else {
    Zav::vkd::read_top_level(Zav::vkd::file_iterator(stream, start, length), root);
  }
}

std::unique_ptr<primitive> read_primitive(std::istream& stream) {
  using namespace Zav::vkd;
  file_iterator level(stream, 0, 0);
  const file_iterator end = level.end();
  std::unique_ptr<primitive> current;
  while (!(level == end)) {
    const block_header& header = level.header();
    const std::uint32_t tag = header.tag;
    std::unique_ptr<primitive> built;
    if (tag == make_tag("area")) {
      auto p = std::make_unique<area>();
      read_area(level.children(), *p);
      built = std::move(p);
    } else if (tag == make_tag("grup")) {
      auto p = std::make_unique<group>();
      read_group(level.children(), *p, 0);
      built = std::move(p);
    } else if (tag == make_tag("icon")) {
      auto p = std::make_unique<point_3d>();
      read_point(level.children(), *p);
      built = std::move(p);
    } else if (tag == make_tag("labl")) {
      auto p = std::make_unique<text_label>();
      read_label(level.children(), *p);
      built = std::move(p);
    } else if (tag == make_tag("line")) {
      auto p = std::make_unique<line>();
      read_line(level.children(), *p);
      built = std::move(p);
    } else if (tag == make_tag("pcld")) {
      const std::uint16_t flags = header.flags;
      auto p = std::make_unique<point_cloud>();
      read_point_cloud(level.children(), *p, flags);
      built = std::move(p);
    } else if (tag == make_tag("tmsh")) {
      auto p = std::make_unique<triangle_mesh>();
      read_mesh(level.children(), *p);
      built = std::move(p);
    } else if (current) {
      read_attribute(tag, level, *current);
    }
    // Attribute blocks before the first primitive have nothing to carry them.
    if (built) current = std::move(built);
    level.next();
  }
  return current;
}

}  // namespace Zav::cad
