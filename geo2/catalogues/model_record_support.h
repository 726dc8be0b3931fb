// What the geoid and shift model records share: the node look-ups of their
// WKT definitions, the check that keeps model file names inside the model
// folders, and the walk over the ".wkt" files of the model folders.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "geo2/base/wkt/const_wkt_object_interface.h"

namespace Zav::geo2::wkt {

/// value_as_int of value 1 of the node's first direct AUTHORITY child with a
/// value equal to "EPSG"; 0 without one.
int epsg_code_of(const const_wkt_object_interface& node);

/// The first direct PARAMETER child of the method with a value equal to the
/// name, or null.
const const_wkt_object_interface* method_parameter(const const_wkt_object_interface& method,
                                                   const std::string& name);

/// False for a name that could leave the definition's folder: absolute
/// (leading "/" or "\", or a drive as "C:") or with a ".." component (split
/// at "/" and "\"). Names in sub-folders and the empty name are fine.
bool model_file_name_is_safe(const std::string& name);

/// The folder part of a path (before its last "/" or "\"); empty for a
/// bare file name.
std::string parent_folder(const std::string& path);

/// Why a definition gave no record.
enum class parse_outcome { parsed, incomplete, unsafe_file_name };

/// Calls `visit` with the path (folder joined with the file name) and the
/// text of every regular file whose extension is exactly ".wkt", folder by
/// folder in the given order, files by name, not recursive. A folder that is
/// not an existing directory is skipped; one that cannot be listed is
/// skipped with a warning in the process log; a file that cannot be read
/// gives the empty text.
void for_each_wkt_file(const std::vector<std::string>& folders,
                       const std::function<void(const std::string& path, const std::string& text)>& visit);

/// Reads one record of type Record from every ".wkt" file of the folders
/// (as for_each_wkt_file) with `parse(record, text) -> parse_outcome`; keeps
/// the parsed ones with their path in `wkt_path`. A definition whose parse
/// throws, or whose model file lies outside the folder, is skipped with a
/// warning naming `kind` ("Geoid model") and `file_word` ("model file"); the
/// other files still load.
template <typename Record, typename Parse>
std::vector<std::shared_ptr<Record>> read_model_records(const std::vector<std::string>& folders, const char* kind,
                                                        const char* file_word, Parse parse)
{
    std::vector<std::shared_ptr<Record>> records;
    for_each_wkt_file(folders, [&](const std::string& path, const std::string& text) {
        auto record = std::make_shared<Record>();
        parse_outcome outcome = parse_outcome::incomplete;
        try {
            outcome = parse(*record, text);
        } catch (const std::exception& error) {
            QLog::LogPrintf(QLog::Warning, "%s definition '%s' skipped: %s", kind, path.c_str(), error.what());
            return;
        }
        if (outcome == parse_outcome::unsafe_file_name)
            QLog::LogPrintf(QLog::Warning, "%s definition '%s' skipped: its %s lies outside the folder", kind,
                            path.c_str(), file_word);
        if (outcome != parse_outcome::parsed)
            return;
        record->wkt_path = path;
        records.push_back(std::move(record));
    });
    return records;
}

}  // namespace Zav::geo2::wkt
