// Fuzz target of the recognisers of outside CRS names and WKT: the first byte
// picks the vertical CRS guess, the vertical datum guess, the datum name
// expansion or the WKT identification; the rest is the text. The accessor is
// a dataset built once from the scripts in $ZAV_EPSG_SCRIPTS, else closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "geo2/epsg/crs_identification.h"
#include "geo2/epsg/epsg_database.h"
#include "geo2/epsg/epsg_dataset.h"

namespace {

namespace fs = std::filesystem;

// The greatest file name in the folder that ends with the suffix.
std::string newest_script(const fs::path& folder, const std::string& suffix)
{
    std::string best;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix) && it->path().string() > best)
            best = it->path().string();
    }
    return best;
}

// The database is built into a private temporary file that is unlinked once
// the accessor has opened it.
std::string built_dataset_file()
{
    const char* scripts = std::getenv("ZAV_EPSG_SCRIPTS");
    if (scripts == nullptr || *scripts == '\0')
        return {};
    const std::string tables = newest_script(scripts, "_Tables_PostgreSQL.sql");
    const std::string data = newest_script(scripts, "_Data_PostgreSQL.sql");
    if (tables.empty() || data.empty())
        return {};
    const std::string target =
        (fs::temp_directory_path() / ("zav-epsg-recognise-fuzz-" + std::to_string(::getpid()) + ".db")).string();
    std::string error;
    return Zav::geo2::build_dataset_file(tables, data, target, error) ? target : std::string();
}

Zav::geo2::epsg_dataset& dataset()
{
    static Zav::geo2::epsg_dataset* accessor = [] {
        const std::string file = built_dataset_file();
        auto* opened = new Zav::geo2::epsg_dataset(file);
        if (!file.empty()) {
            std::error_code ec;
            fs::remove(file, ec);
        }
        return opened;
    }();
    return *accessor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Zav::geo2::epsg_dataset& accessor = dataset();
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        (void)accessor.guess_vertical_crs_code(text);
        break;
    case 1:
        (void)accessor.guess_vertical_datum_code(text);
        break;
    case 2: {
        const bool alias =
            accessor.datum_aliases().contains(text) || accessor.prefixed_datum_names().contains(text);
        const std::size_t before = text.size();
        accessor.expand_datum_name(text);
        if (!alias && text.size() > 11 * before + 2)
            std::abort();
        break;
    }
    default: {
        Zav::geo2::crs_identification result;
        result.complete = true;  // must be cleared
        const bool complete = accessor.identify_crs(text, result);
        if (complete != result.complete || (result.complete && (!result.horizontal_found || result.fitted)))
            std::abort();
        break;
    }
    }
    return 0;
}
