// The project-information file through the property tree's XML reader and
// writer: one pass to read, and for a save a fresh read, the changed values
// merged in and the whole tree written back, so elements of other programs
// survive.
#include "foundation/settings/project_info_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <locale>
#include <sstream>

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "platform/win32/file_replacement.h"

namespace Zav {

namespace {

namespace pt = boost::property_tree;

constexpr int kMinimumWrittenVersion = 100;
const char kVersionKey[] = "version";

enum field_index {
  description,
  user,
  survey_type,
  crs_wkt,
  creation_app,
  creation_date_time,
  last_opened_app,
  last_opened_date_time,
  job_number,
  field_count
};

struct field {
  const char* key;
  bool numeric;  // a decimal number rather than text
  std::optional<std::string> text;
  std::optional<double> number;
  bool dirty = false;
};

// The first top-level child named `key`, or null.
pt::ptree* find_child(pt::ptree& tree, const char* key) {
  for (auto& child : tree) {
    if (child.first == key) return &child.second;
  }
  return nullptr;
}

// The whole text as a double, white space around it allowed; nullopt for
// anything else.
std::optional<double> parse_number(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail()) return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;
  return value;
}

// The field's value from the tree (present when its element exists and, for
// a number, converts completely); the change mark is cleared.
void take_from_tree(field& f, pt::ptree& tree) {
  f.text.reset();
  f.number.reset();
  f.dirty = false;
  const pt::ptree* child = find_child(tree, f.key);
  if (child == nullptr) return;
  if (f.numeric) {
    f.number = parse_number(child->data());
  } else {
    f.text = child->data();
  }
}

}  // namespace

struct project_info_file::record {
  boost::filesystem::path path;
  int version = 0;
  bool failed = false;  // set while a read or write runs; left set when it fails
  std::array<field, field_count> fields{{
      {"description", false, {}, {}},
      {"user", false, {}, {}},
      {"survey_type", false, {}, {}},
      {"crs_wkt", false, {}, {}},
      {"creation_app", false, {}, {}},
      {"creation_date_time", true, {}, {}},
      {"last_opened_app", false, {}, {}},
      {"last_opened_date_time", true, {}, {}},
      {"job_number", false, {}, {}},
  }};

  void set(field_index index, const std::string& text) {
    field& f = fields[index];
    if (f.text && *f.text == text) return;
    f.text = text;
    f.dirty = true;
  }
  bool any_dirty() const {
    return std::any_of(fields.begin(), fields.end(), [](const field& f) { return f.dirty; });
  }
};

project_info_file::project_info_file(boost::filesystem::path path) : record_(std::make_unique<record>()) {
  record_->path = std::move(path);
  pt::ptree tree;
  if (!read_tree(tree)) return;
  for (field& f : record_->fields) take_from_tree(f, tree);
}

project_info_file::~project_info_file() {
  if (!record_->any_dirty()) return;
  try {
    save();
  } catch (...) {
    // Nothing can be reported from here; the file stays as it was.
  }
}

std::optional<std::string> project_info_file::get_description() const { return record_->fields[description].text; }
std::optional<std::string> project_info_file::get_user() const { return record_->fields[user].text; }
std::optional<std::string> project_info_file::get_survey_type() const { return record_->fields[survey_type].text; }
std::optional<std::string> project_info_file::get_crs_wkt() const { return record_->fields[crs_wkt].text; }
std::optional<std::string> project_info_file::get_job_number() const { return record_->fields[job_number].text; }

void project_info_file::set_description(const std::string& text) { record_->set(description, text); }
void project_info_file::set_user(const std::string& text) { record_->set(user, text); }
void project_info_file::set_survey_type(const std::string& text) { record_->set(survey_type, text); }
void project_info_file::set_crs_wkt(const std::string& text) { record_->set(crs_wkt, text); }
void project_info_file::set_job_number(const std::string& text) { record_->set(job_number, text); }

bool project_info_file::save() {
  pt::ptree tree;
  if (!read_tree(tree)) return false;
  for (field& f : record_->fields) {
    if (!f.dirty) {
      take_from_tree(f, tree);
      continue;
    }
    // Only text fields can be changed by a caller.
    const std::string text = f.text.value_or(std::string());
    if (pt::ptree* child = find_child(tree, f.key)) {
      child->data() = text;
    } else {
      tree.push_back(pt::ptree::value_type(f.key, pt::ptree(text)));
    }
    f.dirty = false;
  }
  return write_tree(tree);
}

// A missing file (or one whose status cannot be had) reads as an empty tree
// and leaves the version alone; otherwise the file is parsed with white space
// trimmed and "version" read as an int (0 when absent or not a number). A
// link that leads nowhere or in a loop is a file that cannot be opened, not
// a missing one: the file the user keeps elsewhere is never started afresh.
bool project_info_file::read_tree(pt::ptree& tree) {
  using Zav::platform::LinkChainEnd;
  const Zav::platform::LinkChain chain = Zav::platform::FollowLinkChain(record_->path.string());
  if (chain.end != LinkChainEnd::kFile) {
    record_->failed = chain.links > 0 || chain.end == LinkChainEnd::kLoop;
    return !record_->failed;
  }
  record_->failed = true;
  std::ifstream in(record_->path.string(), std::ios::in | std::ios::binary);
  if (!in) return false;
  try {
    pt::read_xml(in, tree, pt::xml_parser::trim_whitespace);
    record_->version = tree.get<int>(kVersionKey, 0);
  } catch (const pt::ptree_error&) {
    tree.clear();
    return false;
  }
  record_->failed = false;
  return true;
}

bool project_info_file::write_tree(pt::ptree& tree) {
  const int version = std::max(record_->version, kMinimumWrittenVersion);
  if (pt::ptree* child = find_child(tree, kVersionKey)) {
    child->data() = std::to_string(version);
  } else {
    tree.push_back(pt::ptree::value_type(kVersionKey, pt::ptree(std::to_string(version))));
  }
  record_->failed = true;
  std::ostringstream out(std::ios::out | std::ios::binary);
  try {
    pt::write_xml(out, tree, pt::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
  } catch (const pt::ptree_error&) {
    return false;
  }
  if (!out) return false;
  // Saved in place as every file of the system is: whole or not at all,
  // through the links the user made.
  if (Zav::platform::ReplaceFileContent(record_->path.string(), out.str()).error != 0) return false;
  record_->failed = false;
  return true;
}

}  // namespace Zav
