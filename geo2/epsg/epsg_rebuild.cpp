// Rebuilding the accessor's database file from the registry's scripts. The
// working file is never removed first: the new one is built beside it and
// takes its name only when both scripts ran through.
#include <exception>

#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_database.h"
#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2 {

bool epsg_dataset::rebuild(const std::string& table_script, const std::string& data_script)
{
    close();
    if (path_.empty()) {
        set_error(kFileError, nullptr, {});
        return false;
    }
    std::string error;
    bool built = false;
    try {
        built = build_dataset_file(table_script, data_script, path_, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (built)
        return true;
    std::lock_guard<std::mutex> lock(state_mutex_);
    last_error_ = error;
    return false;
}

}  // namespace Zav::geo2
