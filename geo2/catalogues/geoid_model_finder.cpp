// Look-ups of the geoid model finder (file list first, the catalogue list
// loaded only on a miss) and the texts of its local models.
#include "geo2/catalogues/geoid_model_finder.h"

#include "geo2/catalogues/model_position_test.h"
#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2::wkt {

// The empty "geoid_model_file" value is a slot that local_method fills in. No "reference_year" is
// given, so a record read from this text takes its year from the grid file's name.
const std::string geoid_model_finder::kLocalGeoidHeightMethod =
    R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","Geoid Height"],PARAMETER["geoid_model_file",""],)"
    R"(PARAMETER["file_format","VKD"],PARAMETER["file_type","binary"],)"
    R"(PARAMETER["file_unit",UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["interpolation_method","tin"],)"
    R"(PARAMETER["transformation_accuracy",0.05,UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["zav_id","900"],)"
    R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";

const std::string geoid_model_finder::kLocalHeightLevelMethod =
    R"(PARAM_MT["Height_Correction_Model",PARAMETER["geoid_model_name","Height Level"],)"
    R"(PARAMETER["geoid_model_file",""],PARAMETER["file_format","VKD"],PARAMETER["file_type","binary"],)"
    R"(PARAMETER["file_unit",UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["interpolation_method","tin"],)"
    R"(PARAMETER["transformation_accuracy",0.05,UNIT["meter",1,AUTHORITY["EPSG","9001"]]],PARAMETER["zav_id","1900"],)"
    R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";

const std::string geoid_model_finder::kLocalHeightLevelSourceCs =
    R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],AXIS["height",UP],)"
    R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";

void geoid_model_finder::load()
{
    files_->ensure_loaded();
}

// The lists are cleared separately, so a look-up on another thread may run between the two calls.
// Records already handed out live on through their shared pointers.
void geoid_model_finder::clear()
{
    files_->clear();
    catalogue_->clear();
}

bool geoid_model_finder::empty() const
{
    return files_->find_if([](const geoid_model_info&) { return true; }) == nullptr;
}

std::vector<geoid_model_finder::pointer> geoid_model_finder::files() const
{
    return files_->copy();
}

std::vector<geoid_model_finder::pointer> geoid_model_finder::all() const
{
    std::vector<pointer> records = files_->copy();
    std::vector<pointer> catalogue = catalogue_->copy_loaded();
    records.insert(records.end(), catalogue.begin(), catalogue.end());
    return records;
}

template <typename Predicate>
geoid_model_finder::pointer geoid_model_finder::find_first(Predicate predicate) const
{
    // The file list's lock is released before the catalogue list is loaded
    // or scanned: no look-up holds both.
    if (pointer record = files_->find_if(predicate))
        return record;
    return catalogue_->find_if_loaded(predicate);
}

geoid_model_finder::pointer geoid_model_finder::find_by_id(const model_id& id) const
{
    return find_first([&id](const geoid_model_info& r) { return r.id == id; });
}

// Matches the "geoid_model_name" parameter, brackets included, or the model file name for a record
// that lacks this parameter.
geoid_model_finder::pointer geoid_model_finder::find_by_name(const std::string& name) const
{
    return find_first([&name](const geoid_model_info& r) { return r.name == name; });
}

geoid_model_finder::pointer geoid_model_finder::find_by_epsg_code(int code) const
{
    return find_first([code](const geoid_model_info& r) { return r.transform_code == code; });
}

geoid_model_finder::pointer geoid_model_finder::find_by_file(const std::string& file) const
{
    return find_first([&file](const geoid_model_info& r) { return r.model_file == file; });
}

// Unlike the look-ups above, this one does not stop at a hit in the file list: a newer model may
// be in the catalogue, so both lists are searched and the catalogue gets loaded.
geoid_model_finder::pointer geoid_model_finder::find_by_vertical_crs(epsg_dataset& dataset, int v, double longitude,
                                                                     double latitude) const
{
    const auto accepts = [&](const geoid_model_info& r) {
        // The code is compared first so that the dataset is queried only for records of the wanted
        // vertical system.
        return r.vertical_crs_code == v && passes_position_test(dataset, r.area_name, longitude, latitude);
    };
    std::vector<pointer> candidates = files_->find_all(accepts);
    std::vector<pointer> catalogue = catalogue_->find_all_loaded(accepts);
    // File records stay in front, which decides ties: with 2011 in both lists the file record
    // wins; with 2011 in the files and 2016 in the catalogue the catalogue record does.
    candidates.insert(candidates.end(), catalogue.begin(), catalogue.end());
    return best_match(candidates);
}

std::string geoid_model_finder::file_by_id(const model_id& id) const
{
    const pointer record = find_by_id(id);
    return record ? record->model_file : std::string();
}

bool geoid_model_finder::is_local_model_id(const model_id& id)
{
    return id == kLocalGeoidHeightId || id == kLocalHeightLevelId;
}

namespace {

// The method tree of a local model id with the file name set; false for
// another id, a file name with a quote or a method without its file
// parameter.
bool local_method(const std::string& file, int id, wkt_object& method)
{
    // A quote would end the quoted value early and let the rest of the name be read as WKT, so the
    // name is refused, not escaped.
    if (file.find('"') != std::string::npos)
        return false;
    if (id == geoid_model_finder::kLocalGeoidHeightId)
        method = wkt_object(geoid_model_finder::kLocalGeoidHeightMethod);
    else if (id == geoid_model_finder::kLocalHeightLevelId)
        method = wkt_object(geoid_model_finder::kLocalHeightLevelMethod);
    else
        return false;
    // Value 0 is the parameter's name and value 1 its content: for "city.vkd" the result is
    // PARAMETER["geoid_model_file","city.vkd"].
    wkt_object* parameter = method.find_named("PARAMETER", "geoid_model_file");
    return parameter != nullptr && parameter->set_quoted_value(1, file);
}

void add_parsed(wkt_object& parent, const std::string& text)
{
    const wkt_object parsed(text);
    if (parsed.child_count() > 0)
        parent.add_child(parsed);
}

}  // namespace

std::string geoid_model_finder::local_method_wkt(const std::string& file, int id)
{
    wkt_object method;
    if (!local_method(file, id, method))
        return {};
    return method.to_string(false);
}

std::string geoid_model_finder::local_model_wkt_from_texts(const std::string& file, int id,
                                                           const std::string& horizontal_crs,
                                                           const std::string& vertical_crs)
{
    wkt_object method;
    if (!local_method(file, id, method))
        return {};
    wkt_object transform;
    transform.set_keyword("TRANSFORM");
    // For id 900 and "city.vkd" the name is "Local Geoid Height Model - city.vkd". Only the two
    // reserved ids get this far, so the second prefix stands for 1900.
    transform.add_quoted_value((id == kLocalGeoidHeightId ? "Local Geoid Height Model - " : "Local Height Level Model - ") +
                               file);
    transform.add_child(method);
    add_parsed(transform, horizontal_crs);
    // Placed between the horizontal and the vertical system, so that reading the text back makes
    // the local level the source and vertical_crs the target.
    if (id == kLocalHeightLevelId)
        add_parsed(transform, kLocalHeightLevelSourceCs);
    add_parsed(transform, vertical_crs);
    // Must be a direct child of TRANSFORM: there the record parser looks for its id, ahead of the
    // "zav_id" parameter in the method.
    wkt_object authority;
    authority.set_keyword("AUTHORITY");
    authority.add_quoted_value("ZAV");
    authority.add_quoted_value(std::to_string(id));
    transform.add_child(authority);
    return transform.to_string(false);
}

}  // namespace Zav::geo2::wkt
