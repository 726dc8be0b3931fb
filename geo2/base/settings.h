// Zav::geo2::settings, the geodesy library's one set of settings: tunable
// values read by key from "settings.xml", the locations (base folders), the
// model directories below them and the path tokens, and the finders that look
// for model and data files in those folders. One state per process.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Zav::geo2 {

// Every operation is static; the state lives until the process ends. The
// tables are guarded by one reader/writer lock of their own: getters share
// it, load, reset and the setters take it alone, and every getter returns a
// copy, so any thread may ask while another re-initialises.
class settings {
 public:
  using entry = std::pair<int, std::string>;
  using entry_list = std::vector<entry>;

  // Location ids and their names in the file ("project", "support", "public",
  // "settings", "program", "app_data"); 0 means none.
  enum location_kind : int {
    no_location = 0,
    project_location = 1,
    support_location = 2,
    public_location = 3,
    settings_location = 4,
    program_location = 5,
    app_data_location = 6,
  };

  // Model directory ids and their names in the file ("geoid", "shift",
  // "nadcon", "setup"); 0 means none (the location folder itself).
  enum model_directory : int {
    no_directory = 0,
    geoid_directory = 1,
    shift_directory = 2,
    nadcon_directory = 3,
    setup_directory = 4,
  };

  // The library's path tokens.
  static constexpr const char* kPublicPathToken = "$PUBLIC_PATH$";
  static constexpr const char* kSettingsPathToken = "$SETTINGS_PATH$";
  static constexpr const char* kProgramPathToken = "$PROGRAM_PATH$";
  static constexpr const char* kSupportPathToken = "$SUPPORT_PATH$";
  static constexpr const char* kProjectPathToken = "$PROJECT_PATH$";
  static constexpr const char* kAppDataPathToken = "$APPDATA_PATH$";

  settings() = delete;

  // ---- Loading -----------------------------------------------------------

  // init(path_to_generic(folder, true) + file).
  static bool init(const std::string& folder, const std::string& file);
  // Sets the settings file path to `path` as given. When the path is not
  // empty and names an existing entry (of any kind), reset() and true.
  // Otherwise throws geo_error "settings::init - Cannot find geodetic
  // settings file: '<path>'"; the path stays set and nothing else changes.
  static bool init(const std::string& path);
  // Reads the file once and gives the loaded flag. False (nothing taken) for
  // a missing file, no "geo_settings" element, an empty or missing "version"
  // or "date", or a file that is not XML before that element. A file broken
  // after it raises the XML tree's error (Zav::xml::reader::parse_error or
  // std::runtime_error); loaded then stays false and the next call tries
  // again. Child elements of the root with text are values; "paths" and
  // "directories" groups set the location and directory tables (other groups
  // and any non-element node are skipped). The first element of a name wins.
  static bool load();
  // Clears the loaded flag, the values and the locations; directories,
  // tokens and the settings file path stay.
  static void reset();
  // Forgets every path token, as at the process's start; the tables keep
  // their entries as already expanded. For tests that need a fresh start.
  static void forget_path_tokens();

  // ---- Values ------------------------------------------------------------

  // load(), then the value stored under exactly `key`, or "". Passes on what
  // load() raises.
  static std::string get_value(const std::string& key);
  // The value, or `default_value` when it is empty.
  static std::string get_string(const std::string& key, const std::string& default_value);
  // std::stoi (base 10) of the value; `default_value` when it throws ("12abc"
  // gives 12; "", "abc" and out-of-range texts give the default).
  static int get_int(const std::string& key, int default_value);
  // std::stod of the value, with the same fallback.
  static double get_double(const std::string& key, double default_value);
  // Stores a value in memory only (no load, no write).
  static void set_value(const std::string& key, const std::string& value);

  // ---- Locations, directories, tokens ------------------------------------

  // Ignored unless `token` is a path token; stores the generic form of
  // `folder` (one trailing "/") under it, then expands the tokens of the
  // locations and directories.
  static void set_path_token(const std::string& token, const std::string& folder);
  // Ignored for id 0; stores the generic form of `folder` (tokens are not
  // expanded here; an empty folder stays empty).
  static void set_location(int id, const std::string& folder);
  // The stored folder; "" for id 0 or an absent id.
  static std::string location(int id);
  // Replaces the table: a whole token is stored as written, any other text
  // in generic form; a later pair of the same id wins. Then expands tokens.
  static void set_locations(const entry_list& entries);
  // The locations in id order, without unexpanded ones (empty or a whole
  // token).
  static entry_list locations();
  // The same four operations on the model directory table.
  static void set_directory(int id, const std::string& name);
  static std::string directory_name(int id);
  static void set_directories(const entry_list& entries);
  static entry_list directories();
  // Erase every entry that is empty or still a whole token.
  static void remove_unexpanded_locations();
  static void remove_unexpanded_directories();
  // The id of a table name (exact, case-sensitive); 0 for any other name.
  static int location_id(const std::string& name);
  static int directory_id(const std::string& name);
  // Not empty, begins and ends with '$'.
  static bool is_path_token(const std::string& text);
  // Every token (ascending token order) replaced by its folder; a folder that
  // holds its own token is not expanded again.
  static std::string expand_path_tokens(const std::string& text);
  static void expand_location_tokens();
  static void expand_directory_tokens();

  // ---- Finding folders and files -----------------------------------------

  // A file name that the finders accept: not absolute (no leading "/" or "\",
  // no drive such as "C:") and without a ".." component (either separator).
  // Names read from data are resolved only below the configured folders.
  static bool is_relative_file_name(const std::string& file);
  // folder + sub-folder; "" when the folder is empty.
  static std::string join_location_directory(const entry& location, const entry& directory);
  // The location's folder followed by the directory's sub-folder (directory
  // 0: the location folder itself); "" when the location or a non-zero
  // directory is absent, or the location's folder is empty.
  static std::string location_folder(int location_id, int directory_id);
  // location_folder(...) + file, with no existence test; "" for a file name
  // that is not relative (is_relative_file_name).
  static std::string location_path(const std::string& file, int location_id, int directory_id);
  // `found_folder` is emptied; the candidate is the generic folder + file
  // (file alone, below the working directory, for an empty folder); when it
  // exists, `found_folder` gets the generic folder and the result is true.
  // False without touching the disk for a file name that is not relative.
  static bool file_in_folder(const std::string& file, const std::string& folder, std::string& found_folder);
  // The folder holding `file` for one model directory: first the
  // directory's sub-folder text itself, then each location in ascending id
  // (unexpanded ones included) followed by the sub-folder. "" when none.
  static std::string find_file_in_directory(const std::string& file, int directory_id);
  // find_file_in_directory over the directory ids in ascending order; the
  // first non-empty folder, or "".
  static std::string find_file(const std::string& file);
  // The found folder + file when that path exists, else "".
  static std::string find_model_file(const std::string& file, int directory_id);
  // The existing folders of join_location_directory for each expanded
  // location in id order; empty when the directory id is absent.
  static std::vector<std::string> existing_folders(int directory_id);
  // True when `path` lies strictly inside a folder the finders search: a
  // location folder followed by a model directory, or a directory's own
  // sub-folder. The part of the path below the folder never holds a ".."
  // component. A path that begins with the folder as spelled ("." elements
  // and doubled separators aside) is inside whatever that spelling holds, so
  // a folder named through ".." or a link covers the paths the finders
  // compose from it; any other path may hold no ".." at all and is compared
  // lexically, with a folder named through ".." resolved on the disk first.
  static bool is_in_model_folders(const std::string& path);
};

}  // namespace Zav::geo2
