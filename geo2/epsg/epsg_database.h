// Where the running program finds its EPSG dataset database, and how one is
// built from the registry's SQL scripts: always into a temporary file beside
// the target, renamed over it only when both scripts ran through.
#pragma once

#include <string>

namespace Zav::geo2 {

/// Runs the table script, then (only when it gave 0) the data script into a
/// temporary file in the target's folder, closes it and renames it over the
/// target. On any failure the temporary file is removed, an existing target
/// stays untouched, `error_text` gets the runner's error text and the result
/// is false. The build connection refuses ATTACH and DETACH, so a script can
/// write nothing but the new file.
bool build_dataset_file(const std::string& table_script, const std::string& data_script, const std::string& target,
                        std::string& error_text);

/// The database the program uses when no settings folder holds one:
/// $ZAV_EPSG_DATABASE, else $XDG_CACHE_HOME/zav-geodesy/EPSGGeodeticDataset.db,
/// else $HOME/.cache/zav-geodesy/EPSGGeodeticDataset.db. A missing file is
/// built once per process (first call) from the scripts in $ZAV_EPSG_SCRIPTS
/// (EPSG_*_Tables_PostgreSQL.sql, then EPSG_*_Data_PostgreSQL.sql). Empty
/// when there is neither a file nor scripts to build it, or the build failed.
std::string default_dataset_file();

}  // namespace Zav::geo2
