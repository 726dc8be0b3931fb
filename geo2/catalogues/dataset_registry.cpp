// Creation on first use of the process-wide data objects, and the loaders of
// their lists.

#include "geo2/catalogues/dataset_registry.h"

#include <fstream>
#include <mutex>

#include "geo2/catalogues/vertical_datum_table.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/model_id.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/base/settings.h"
#include "geo2/catalogues/geoid_catalogue_wkt.h"
#include "geo2/catalogues/predefined_registry.h"
#include "foundation/files/fs_path.h"
#include "geo2/epsg/epsg_database.h"
#include "geo2/epsg/epsg_dataset.h"

#include <boost/filesystem/fstream.hpp>

namespace Zav::geo2 {

namespace {

// One process-wide object: created under its once-flag (so every reader sees
// it fully built), owned until exit. A creation that throws leaves the flag
// unset and the object absent.
template <typename T>
struct process_object {
    // A once_flag can be neither copied nor moved, so a holder has to stay where it is built; the
    // accessors below keep theirs as function-local statics.
    std::once_flag flag;
    std::unique_ptr<T> object;

    template <typename Make>
    T* get(Make make)
    {
        // Threads that arrive during the first creation wait here until it has finished; later
        // calls only read the pointer. The make function may call other accessors, since each has
        // its own flag, but reaching its own accessor again would deadlock.
        std::call_once(flag, [&] { object = make(); });
        return object.get();
    }
};

// Backslashes are converted before slash pairs are merged, so a mixed pair is caught too: a\/b
// becomes a//b and then a/b. The default file's path is returned without this clean-up.
std::string dataset_path()
{
    std::string path = settings::find_model_file("EPSGGeodeticDataset.db", 4);
    if (path.empty())
        return default_dataset_file();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string single;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The scan is one pass over pairs: "a//b" gives "a/b", while "a///b" gives "a//b", because
        // the third slash has no partner left. The length test keeps a final slash from looking
        // past the end of the text.
        if (path[i] == '/' && i + 1 < path.size() && path[i + 1] == '/') {
            single += '/';
            ++i;
        } else {
            single += path[i];
        }
    }
    return single;
}

}  // namespace

epsg_dataset* shared_epsg_dataset()
{
    static process_object<epsg_dataset> dataset;
    return dataset.get([] { return std::make_unique<epsg_dataset>(dataset_path()); });
}

vertical_datum_table* vertical_datum_table::instance()
{
    static process_object<vertical_datum_table> table;
    return table.get([] {
        epsg_dataset* dataset = shared_epsg_dataset();
        return std::make_unique<vertical_datum_table>(*dataset);
    });
}

}  // namespace Zav::geo2

namespace Zav::geo2::wkt {

info_list<geoid_model_info>* file_geoid_models()
{
    static process_object<info_list<geoid_model_info>> list;
    // Passes the loader as a function, not its result, so the list decides when the folders are
    // read.
    return list.get([] { return std::make_unique<info_list<geoid_model_info>>(load_file_geoid_models); });
}

info_list<geoid_model_info>* xml_geoid_models()
{
    static process_object<info_list<geoid_model_info>> list;
    // Kept apart from the file list, with its own flag, so that this loader can consult the file
    // list while the catalogue list is being filled.
    return list.get([] { return std::make_unique<info_list<geoid_model_info>>(load_catalogue_geoid_models); });
}

info_list<shift_model_info>* file_shift_models()
{
    static process_object<info_list<shift_model_info>> list;
    return list.get([] { return std::make_unique<info_list<shift_model_info>>(load_file_shift_models); });
}

info_list<predefined_info>* predefined_infos()
{
    static process_object<info_list<predefined_info>> list;
    return list.get([] { return std::make_unique<info_list<predefined_info>>(load_predefined_infos); });
}

geoid_model_finder* geoid_model_finder::instance()
{
    static process_object<geoid_model_finder> finder;
    return finder.get([] {
        auto* catalogue = xml_geoid_models();
        auto* files = file_geoid_models();
        return std::make_unique<geoid_model_finder>(files, catalogue);
    });
}

shift_model_finder* shift_model_finder::instance()
{
    static process_object<shift_model_finder> finder;
    return finder.get([] { return std::make_unique<shift_model_finder>(file_shift_models()); });
}

predefined_registry* predefined_registry::instance()
{
    static process_object<predefined_registry> registry;
    // Creating the registry first creates whatever is still absent of its list, both finders with
    // their lists, and the dataset. If one of these throws, the ones already built stay, and the
    // next call resumes from them.
    return registry.get([] {
        auto* list = predefined_infos();
        auto* shifts = shift_model_finder::instance();
        auto* geoids = geoid_model_finder::instance();
        auto* dataset = shared_epsg_dataset();
        return std::make_unique<predefined_registry>(dataset, geoids, shifts, list);
    });
}

std::vector<std::shared_ptr<geoid_model_info>> load_file_geoid_models()
{
    return read_geoid_model_files(settings::existing_folders(1));
}

std::vector<std::shared_ptr<shift_model_info>> load_file_shift_models()
{
    auto folders = settings::existing_folders(2);
    const auto nadcon = settings::existing_folders(3);
    // NadCon folders go behind the shift folders, so the reader receives one sequence with the
    // shift folders in front.
    folders.insert(folders.end(), nadcon.begin(), nadcon.end());
    return read_shift_model_files(folders);
}

std::vector<std::shared_ptr<geoid_model_info>> load_catalogue_geoid_models()
{
    // Runs under the catalogue list's exclusive lock; the entry test takes the
    // file list's lock shared and never loads it, so a model described by a
    // .wkt file is listed once, from its file, when that list is loaded.
    std::vector<std::shared_ptr<geoid_model_info>> models;
    for (std::string& text : read_geoid_catalogue_wkt(*shared_epsg_dataset(), listed_in_geoid_files)) {
        auto record = std::make_shared<geoid_model_info>();
        // A text that does not parse drops only its own record; the loop goes on with the
        // remaining entries. The text can be moved because the loop owns the returned texts and
        // does not use them again.
        if (record->parse_text(std::move(text)))
            models.push_back(std::move(record));
    }
    return models;
}

std::vector<std::shared_ptr<predefined_info>> load_predefined_infos()
{
    const std::string path = settings::find_model_file("predefined_info.wkt", 4);
    // The file is optional: without it the list is simply empty and no error is raised.
    if (path.empty())
        return {};
    boost::filesystem::ifstream in(files_detail::to_fs_path(path));
    return read_predefined_lines(in);
}

bool listed_in_geoid_files(int code)
{
    const model_id id = int_to_id(code);
    // The match is on the id alone. While the file list holds no records the answer is false for
    // every code, so the result depends on whether that list was loaded before the catalogue.
    return static_cast<bool>(file_geoid_models()->find_if([&](const geoid_model_info& record) { return record.id == id; }));
}

}  // namespace Zav::geo2::wkt
