// The process-wide geodetic settings: the state behind one reader/writer
// lock, the two-pass read of "settings.xml", token expansion and the folder
// and file finders (which resolve only relative names below their folders).
#include "geo2/base/settings.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <boost/graph/adjacency_list.hpp>

#include "foundation/files/fs_path.h"
#include "foundation/files/path_text.h"
#include "foundation/xml/dom.h"
#include "foundation/xml/reader.h"
#include "geo2/base/geo_error.h"

namespace Zav::geo2 {
namespace {

using text_map = std::map<std::string, std::string>;
using id_map = std::map<int, std::string>;

struct state {
  std::shared_mutex mutex;
  std::string path = "settings.xml";
  bool loaded = false;
  text_map values;
  id_map locations;
  id_map directories;
  text_map tokens;
};

state& the_state() {
  static state s;
  return s;
}

using shared_lock = std::shared_lock<std::shared_mutex>;
using unique_lock = std::unique_lock<std::shared_mutex>;

constexpr const char* kLocationNames[] = {"project", "support", "public", "settings", "program", "app_data"};
constexpr const char* kDirectoryNames[] = {"geoid", "shift", "nadcon", "setup"};

bool entry_exists(const std::string& path) {
  boost::system::error_code ec;
  return boost::filesystem::exists(Zav::files_detail::to_fs_path(path), ec);
}

// The forms that is_in_model_folders compares (fs_is_inside in two steps),
// kept per thread: every file name resolution and every open asks again for
// the same few folders and paths. A form depends on its text alone, so the
// caches are keyed by the text and never go stale; each is emptied when it
// grows past a few dozen texts.
template <typename Make>
const std::vector<std::string>& cached_elements(std::map<std::string, std::vector<std::string>>& cache,
                                                const std::string& text, Make make) {
  const auto found = cache.find(text);
  if (found != cache.end()) return found->second;
  if (cache.size() >= 64) cache.clear();
  return cache.emplace(text, make(text)).first->second;
}

const std::vector<std::string>& folder_elements(const std::string& folder) {
  thread_local std::map<std::string, std::vector<std::string>> cache;
  return cached_elements(cache, folder, fs_inside_folder_elements);
}

const std::vector<std::string>& path_elements(const std::string& path) {
  thread_local std::map<std::string, std::vector<std::string>> cache;
  return cached_elements(cache, path, fs_inside_path_elements);
}

// The elements of a path as spelled: "." elements and the empty ones of
// doubled or trailing separators left out, ".." kept where it stands. Two
// texts with the same spelled elements name the same entry on the disk,
// whatever links they pass through.
std::vector<std::string> make_spelled_elements(const std::string& text) {
  std::vector<std::string> elements;
  for (const boost::filesystem::path& element : Zav::files_detail::to_fs_path(text)) {
    const std::string& name = element.native();
    if (!name.empty() && name != ".") elements.push_back(name);
  }
  return elements;
}

const std::vector<std::string>& spelled_elements(const std::string& text) {
  thread_local std::map<std::string, std::vector<std::string>> cache;
  return cached_elements(cache, text, make_spelled_elements);
}

bool is_parent_element(const std::string& element) { return element == ".."; }

// The path's spelled elements run on past all of the folder's, with no ".."
// among the rest: the path names an entry below the folder however the
// folder itself is spelled (through "..", ".", doubled separators or links).
bool spelled_inside(const std::vector<std::string>& path, const std::vector<std::string>& folder) {
  return path.size() > folder.size() && std::equal(folder.begin(), folder.end(), path.begin()) &&
         std::none_of(path.begin() + static_cast<std::ptrdiff_t>(folder.size()), path.end(), is_parent_element);
}

// The folder's elements for a path without "..": its lexical form, or for a
// folder named through ".." the folder it names on the disk (a ".." after a
// link leads to the link target's parent, which text alone cannot tell).
// Those are resolved at each call, as the disk may change; empty when the
// folder cannot be resolved.
std::vector<std::string> resolved_folder_elements(const std::string& folder) {
  boost::system::error_code ec;
  const boost::filesystem::path resolved = boost::filesystem::weakly_canonical(Zav::files_detail::to_fs_path(folder), ec);
  if (ec) return {};
  return fs_inside_folder_elements(resolved.generic_string());
}

// path lies strictly inside folder (see settings::is_in_model_folders):
// `spelled` are the path's spelled elements, `normal` its lexical elements
// when the path holds no "..", else null.
bool inside_model_folder(const std::vector<std::string>& spelled, const std::vector<std::string>* normal,
                         const std::string& folder) {
  const std::vector<std::string>& folder_spelled = spelled_elements(folder);
  if (spelled_inside(spelled, folder_spelled)) return true;
  if (normal == nullptr) return false;
  if (std::none_of(folder_spelled.begin(), folder_spelled.end(), is_parent_element))
    return fs_elements_inside(*normal, folder_elements(folder));
  const std::vector<std::string> resolved = resolved_folder_elements(folder);
  return !resolved.empty() && fs_elements_inside(*normal, resolved);
}

bool is_token(const std::string& text) { return !text.empty() && text.front() == '$' && text.back() == '$'; }

bool is_unexpanded(const std::string& text) { return text.empty() || is_token(text); }

std::string expand(std::string text, const text_map& tokens) {
  for (const auto& [token, folder] : tokens) {
    std::size_t pos = 0;
    // Continue behind the inserted folder, so a folder holding its own token
    // is not expanded again.
    while ((pos = text.find(token, pos)) != std::string::npos) {
      text.replace(pos, token.size(), folder);
      pos += folder.size();
    }
  }
  return text;
}

void expand_all(id_map& table, const text_map& tokens) {
  for (auto& [id, folder] : table) folder = expand(folder, tokens);
}

void store_entries(id_map& table, const settings::entry_list& entries, const text_map& tokens) {
  table.clear();
  for (const auto& [id, text] : entries) table[id] = is_token(text) ? text : path_to_generic(text, true);
  expand_all(table, tokens);
}

void reset_unlocked(state& s) {
  s.loaded = false;
  s.values.clear();
  s.locations.clear();
}

int id_of(const std::string& name, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

// ---- Reading the file ------------------------------------------------------

// The first pass: a "geo_settings" element with non-empty "version" and
// "date". The reader's own errors count as "not a settings file".
bool has_settings_root(const std::string& path) {
  std::ifstream input(Zav::files_detail::to_fs_path(path).string(), std::ios::binary);
  if (!input) return false;
  try {
    Zav::xml::reader reader(input);
    if (!reader.read_to_element("geo_settings")) return false;
    std::string version;
    std::string date;
    return reader.try_get_attribute("version", version) && reader.try_get_attribute("date", date);
  } catch (const Zav::xml::reader::parse_error&) {
    return false;
  }
}

using node_pair = std::pair<std::string, std::string>;

// The text of an element: its direct text children joined.
std::string element_text(const Zav::xml::dom& tree, std::size_t node) {
  std::string text;
  for (auto [edge, end] = boost::out_edges(node, tree); edge != end; ++edge) {
    if (const auto* t = boost::get<Zav::xml::dom::text>(&tree[boost::target(*edge, tree)])) text += t->value;
  }
  return text;
}

// (name, text) of each child element of `node` in order; other nodes skipped.
std::vector<node_pair> child_elements(const Zav::xml::dom& tree, std::size_t node) {
  std::vector<node_pair> children;
  for (auto [edge, end] = boost::out_edges(node, tree); edge != end; ++edge) {
    const std::size_t child = boost::target(*edge, tree);
    if (const auto* e = boost::get<Zav::xml::dom::element>(&tree[child]))
      children.emplace_back(e->local_name, element_text(tree, child));
  }
  return children;
}

// What the second pass takes from the file, applied to the state at once.
struct file_content {
  text_map values;
  bool has_locations = false;
  settings::entry_list locations;
  bool has_directories = false;
  settings::entry_list directories;
};

// The second pass: the tree of the whole file (its errors propagate).
file_content read_content(const std::string& path) {
  std::ifstream input(Zav::files_detail::to_fs_path(path).string(), std::ios::binary);
  Zav::xml::reader reader(input);
  const Zav::xml::dom tree(reader);
  file_content content;
  if (boost::num_vertices(tree) == 0) return content;
  const int root = tree.root();

  std::map<std::string, std::string> first_of_name;
  for (auto& [name, text] : child_elements(tree, root)) first_of_name.emplace(name, text);

  for (const auto& [name, text] : first_of_name) {
    if (!text.empty()) {
      content.values[name] = text;
      continue;
    }
    const bool paths = name == "paths";
    const bool directories = name == "directories";
    if (!paths && !directories) continue;
    const auto [found, group] = tree.find_child(root, name);
    if (!found) continue;
    for (const auto& [child, folder] : child_elements(tree, static_cast<std::size_t>(group))) {
      if (paths)
        content.locations.emplace_back(settings::location_id(child), folder);
      else
        content.directories.emplace_back(settings::directory_id(child), folder);
    }
    (paths ? content.has_locations : content.has_directories) = true;
  }
  return content;
}

// ---- File names ------------------------------------------------------------

bool has_parent_component(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// ---- Loading ----------------------------------------------------------------

bool settings::init(const std::string& folder, const std::string& file) {
  return init(path_to_generic(folder, true) + file);
}

bool settings::init(const std::string& path) {
  state& s = the_state();
  unique_lock lock(s.mutex);
  s.path = path;
  if (!path.empty() && entry_exists(path)) {
    reset_unlocked(s);
    return true;
  }
  throw geo_error("settings::init - Cannot find geodetic settings file: '" + path + "'");
}

bool settings::load() {
  state& s = the_state();
  {
    shared_lock lock(s.mutex);
    if (s.loaded) return true;
  }
  unique_lock lock(s.mutex);
  if (s.loaded) return true;
  if (s.path.empty() || !entry_exists(s.path)) return false;
  reset_unlocked(s);
  if (!has_settings_root(s.path)) return false;
  file_content content = read_content(s.path);
  s.values = std::move(content.values);
  if (content.has_directories) store_entries(s.directories, content.directories, s.tokens);
  if (content.has_locations) store_entries(s.locations, content.locations, s.tokens);
  s.loaded = true;
  return true;
}

void settings::reset() {
  state& s = the_state();
  unique_lock lock(s.mutex);
  reset_unlocked(s);
}

// ---- Values -----------------------------------------------------------------

std::string settings::get_value(const std::string& key) {
  load();
  state& s = the_state();
  shared_lock lock(s.mutex);
  const auto it = s.values.find(key);
  return it == s.values.end() ? std::string() : it->second;
}

std::string settings::get_string(const std::string& key, const std::string& default_value) {
  std::string value = get_value(key);
  return value.empty() ? default_value : value;
}

int settings::get_int(const std::string& key, int default_value) {
  const std::string value = get_value(key);
  // Most keys are not set: no need to throw for them.
  if (value.empty()) return default_value;
  try {
    return std::stoi(value, nullptr, 10);
  } catch (const std::logic_error&) {
    return default_value;
  }
}

double settings::get_double(const std::string& key, double default_value) {
  const std::string value = get_value(key);
  if (value.empty()) return default_value;
  try {
    return std::stod(value);
  } catch (const std::logic_error&) {
    return default_value;
  }
}

void settings::set_value(const std::string& key, const std::string& value) {
  state& s = the_state();
  unique_lock lock(s.mutex);
  s.values[key] = value;
}

// ---- Locations, directories, tokens -----------------------------------------

void settings::forget_path_tokens() {
  state& s = the_state();
  unique_lock lock(s.mutex);
  s.tokens.clear();
}

void settings::set_path_token(const std::string& token, const std::string& folder) {
  if (!is_token(token)) return;
  state& s = the_state();
  unique_lock lock(s.mutex);
  s.tokens[token] = path_to_generic(folder, true);
  expand_all(s.locations, s.tokens);
  expand_all(s.directories, s.tokens);
}

void settings::set_location(int id, const std::string& folder) {
  if (id == 0) return;
  state& s = the_state();
  unique_lock lock(s.mutex);
  s.locations[id] = path_to_generic(folder, true);
}

std::string settings::location(int id) {
  if (id == 0) return {};
  state& s = the_state();
  shared_lock lock(s.mutex);
  const auto it = s.locations.find(id);
  return it == s.locations.end() ? std::string() : it->second;
}

void settings::set_locations(const entry_list& entries) {
  state& s = the_state();
  unique_lock lock(s.mutex);
  store_entries(s.locations, entries, s.tokens);
}

settings::entry_list settings::locations() {
  state& s = the_state();
  shared_lock lock(s.mutex);
  entry_list result;
  for (const auto& [id, folder] : s.locations)
    if (!is_unexpanded(folder)) result.emplace_back(id, folder);
  return result;
}

void settings::set_directory(int id, const std::string& name) {
  if (id == 0) return;
  state& s = the_state();
  unique_lock lock(s.mutex);
  s.directories[id] = path_to_generic(name, true);
}

std::string settings::directory_name(int id) {
  if (id == 0) return {};
  state& s = the_state();
  shared_lock lock(s.mutex);
  const auto it = s.directories.find(id);
  return it == s.directories.end() ? std::string() : it->second;
}

void settings::set_directories(const entry_list& entries) {
  state& s = the_state();
  unique_lock lock(s.mutex);
  store_entries(s.directories, entries, s.tokens);
}

settings::entry_list settings::directories() {
  state& s = the_state();
  shared_lock lock(s.mutex);
  entry_list result;
  for (const auto& [id, name] : s.directories)
    if (!is_unexpanded(name)) result.emplace_back(id, name);
  return result;
}

void settings::remove_unexpanded_locations() {
  state& s = the_state();
  unique_lock lock(s.mutex);
  std::erase_if(s.locations, [](const auto& e) { return is_unexpanded(e.second); });
}

void settings::remove_unexpanded_directories() {
  state& s = the_state();
  unique_lock lock(s.mutex);
  std::erase_if(s.directories, [](const auto& e) { return is_unexpanded(e.second); });
}

int settings::location_id(const std::string& name) { return id_of(name, kLocationNames, 6); }

int settings::directory_id(const std::string& name) { return id_of(name, kDirectoryNames, 4); }

bool settings::is_path_token(const std::string& text) { return is_token(text); }

std::string settings::expand_path_tokens(const std::string& text) {
  state& s = the_state();
  shared_lock lock(s.mutex);
  return expand(text, s.tokens);
}

void settings::expand_location_tokens() {
  state& s = the_state();
  unique_lock lock(s.mutex);
  expand_all(s.locations, s.tokens);
}

void settings::expand_directory_tokens() {
  state& s = the_state();
  unique_lock lock(s.mutex);
  expand_all(s.directories, s.tokens);
}

// ---- Finding folders and files ----------------------------------------------

bool settings::is_relative_file_name(const std::string& file) {
  if (!file.empty() && (file.front() == '/' || file.front() == '\\')) return false;
  if (file.size() >= 2 && file[1] == ':' && std::isalpha(static_cast<unsigned char>(file[0]))) return false;
  return !has_parent_component(file);
}

std::string settings::join_location_directory(const entry& location, const entry& directory) {
  return location.second.empty() ? std::string() : location.second + directory.second;
}

std::string settings::location_folder(int location_id, int directory_id) {
  state& s = the_state();
  shared_lock lock(s.mutex);
  const auto location = s.locations.find(location_id);
  if (location == s.locations.end() || location->second.empty()) return {};
  if (directory_id == 0) return location->second;
  const auto directory = s.directories.find(directory_id);
  if (directory == s.directories.end()) return {};
  return location->second + directory->second;
}

std::string settings::location_path(const std::string& file, int location_id, int directory_id) {
  if (!is_relative_file_name(file)) return {};
  return location_folder(location_id, directory_id) + file;
}

bool settings::file_in_folder(const std::string& file, const std::string& folder, std::string& found_folder) {
  found_folder.clear();
  if (!is_relative_file_name(file)) return false;
  std::string generic = path_to_generic(folder, true);
  if (!entry_exists(generic + file)) return false;
  found_folder = std::move(generic);
  return true;
}

std::string settings::find_file_in_directory(const std::string& file, int directory_id) {
  if (!is_relative_file_name(file)) return {};
  std::vector<std::string> candidates;
  {
    state& s = the_state();
    shared_lock lock(s.mutex);
    const auto directory = s.directories.find(directory_id);
    const std::string sub = directory == s.directories.end() ? std::string() : directory->second;
    candidates.push_back(sub);
    for (const auto& [id, folder] : s.locations) candidates.push_back(folder + sub);
  }
  std::string found;
  for (const std::string& candidate : candidates)
    if (file_in_folder(file, candidate, found)) return found;
  return {};
}

std::string settings::find_file(const std::string& file) {
  if (!is_relative_file_name(file)) return {};
  std::vector<int> ids;
  {
    state& s = the_state();
    shared_lock lock(s.mutex);
    for (const auto& entry : s.directories) ids.push_back(entry.first);
  }
  for (int id : ids) {
    std::string folder = find_file_in_directory(file, id);
    if (!folder.empty()) return folder;
  }
  return {};
}

std::string settings::find_model_file(const std::string& file, int directory_id) {
  if (!is_relative_file_name(file)) return {};
  std::string path = find_file_in_directory(file, directory_id) + file;
  return entry_exists(path) ? path : std::string();
}

std::vector<std::string> settings::existing_folders(int directory_id) {
  std::vector<std::string> candidates;
  {
    state& s = the_state();
    shared_lock lock(s.mutex);
    const auto directory = s.directories.find(directory_id);
    if (directory == s.directories.end()) return {};
    for (const auto& location : s.locations)
      if (!is_unexpanded(location.second)) candidates.push_back(join_location_directory(location, *directory));
  }
  std::vector<std::string> folders;
  for (std::string& folder : candidates)
    if (!folder.empty() && entry_exists(folder)) folders.push_back(std::move(folder));
  return folders;
}

bool settings::is_in_model_folders(const std::string& path) {
  // Without its trailing "/", a folder is not counted as inside itself.
  const std::string generic = path_to_generic(path, false);
  const std::vector<std::string> spelled = spelled_elements(generic);
  const std::vector<std::string>* normal = has_parent_component(path) ? nullptr : &path_elements(generic);
  // The folders are compared outside the lock: one named through ".." is
  // resolved on the disk.
  std::vector<std::string> folders;
  {
    state& s = the_state();
    shared_lock lock(s.mutex);
    for (const auto& [directory_id, sub] : s.directories) {
      if (is_unexpanded(sub)) continue;
      folders.push_back(sub);
      for (const auto& [location_id, folder] : s.locations)
        if (!is_unexpanded(folder)) folders.push_back(folder + sub);
    }
  }
  for (const std::string& folder : folders)
    if (inside_model_folder(spelled, normal, folder)) return true;
  return false;
}

}  // namespace Zav::geo2
