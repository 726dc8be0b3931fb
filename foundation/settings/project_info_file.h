// Zav::project_info_file: the small XML file "zav.project" beside a project's
// settings file, with the project's descriptive values (description, user,
// survey type, coordinate reference system, job number, and which program
// created and last opened the project, and when). Several programs share the
// file, so a save writes back only what this object changed and refreshes
// everything else from the file as it is at that moment.
//
// The file is an XML declaration and top-level elements, one per value, with
// no enclosing root element:
//   "version" (int, written as the larger of the value read and 100),
//   "description", "user", "survey_type", "crs_wkt" (texts this object reads
//   and changes), "creation_app", "creation_date_time", "last_opened_app",
//   "last_opened_date_time" (read, never changed; the two times are decimal
//   numbers), "job_number" (read and changed). Other elements are carried
//   through untouched. Values are bytes as given: no code-page conversion.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

namespace Zav {

class project_info_file {
 public:
  // Reads the file at `path`. A missing file counts as an empty one; a file
  // that cannot be opened or is not well-formed XML leaves every value absent
  // and is never written by this object. Never throws for the file's content.
  explicit project_info_file(boost::filesystem::path path);
  // When a value was changed since the last save: the same merge and write as
  // save, its result dropped (an unreadable file stays as it is).
  ~project_info_file();
  project_info_file(const project_info_file&) = delete;
  project_info_file& operator=(const project_info_file&) = delete;

  // The values as last read or set; nullopt when absent. Text is trimmed
  // (leading and trailing white space removed, inner runs turned into one
  // blank) as the file is read.
  std::optional<std::string> get_description() const;
  std::optional<std::string> get_user() const;
  std::optional<std::string> get_survey_type() const;
  std::optional<std::string> get_crs_wkt() const;
  std::optional<std::string> get_job_number() const;

  // Sets the value and marks it changed, unless it already holds exactly this
  // text (then nothing happens). An absent value set to "" becomes present.
  void set_description(const std::string& text);
  void set_user(const std::string& text);
  void set_survey_type(const std::string& text);
  void set_crs_wkt(const std::string& text);
  void set_job_number(const std::string& text);

  // Reads the file afresh; writes each changed value into the first top-level
  // element of its key (a new element at the end when there is none), takes
  // every unchanged value from the fresh reading, sets "version", and rewrites
  // the file (UTF-8 declaration, tab indentation). True when written. False,
  // nothing written and the changes kept, when the file cannot be read or
  // parsed; false when it cannot be written.
  bool save();

 private:
  struct record;

  // The file into `tree` (see the .cpp); false on an open or parse failure.
  bool read_tree(boost::property_tree::ptree& tree);
  // `tree` with "version" set into the file; false when it cannot be written.
  bool write_tree(boost::property_tree::ptree& tree);

  std::unique_ptr<record> record_;
};

}  // namespace Zav
