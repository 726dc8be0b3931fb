// Heights in WKT: the VERT_CS read into a vertical datum, the vertical
// TRANSFORM that carries a vertical datum's models with the horizontal system
// they refer to, and the model PARAM_MTs themselves (fixed offsets, geoid and
// height-correction grids).
#include <cmath>

#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/model_file_name.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/models/geoid_model.h"

namespace Zav::geo2::wkt {
namespace {

using id = grid_model_parameter_id_t;

// The name of a model read from an anonymous PARAM_MT whose geoid is a
// triangle network, and the id such a model gets.
constexpr std::string_view kLocalGeoidName = "Local Geoid Height Model";
constexpr int kLocalGeoidId = 900;
constexpr std::string_view kMeters = "meters";
constexpr std::string_view kDegrees = "degrees";
constexpr std::string_view kPro = "pro";

// The file name check in read_geoid_model and the mapping in text_parameter_id both ask this
// function, so a parameter stored as a file name is one that was checked first. A new file
// parameter has to be added here, not in one of the two places.
bool is_model_file_parameter(const std::string& name)
{
    return name == keywords::geoid_model_file || name == keywords::shift_model_file;
}

// The parameters stored through the text setter of the parameter set.
id text_parameter_id(const std::string& name)
{
    if (name == keywords::zav_id)
        return id::model_id;
    if (is_model_file_parameter(name))
        return id::file_name;
    if (name == keywords::file_format)
        return id::file_format;
    if (name == keywords::file_type)
        return id::shift_kind;
    if (name == keywords::interpolation_method)
        return id::interpolation;
    if (name == keywords::data_mask)
        return id::mask_value;
    if (name == keywords::transformation_accuracy)
        return id::accuracy;
    // Doubles as the "no match" marker: read_geoid_model skips a parameter that maps to it, so an
    // unknown name is ignored and does not fail the model.
    return id::model_status;  // not a text parameter
}

}  // namespace

// ---- VERT_CS ---------------------------------------------------------------------

bool wkt_reader::create_vertical_crs(const const_wkt_object_node& node, std::string& name,
                                     coordinate_manager& manager)
{
    return create_vertical_crs(editable_node(node), name, manager);
}

// The datum is built in a local and handed to the manager only after the whole VERT_CS was read,
// so a refused node adds nothing to the manager. The name passed in becomes the datum's reference
// datum name; the vertical name comes from the node itself.
bool wkt_reader::create_vertical_crs(const wkt_object& node, std::string& name, coordinate_manager& manager)
{
    vertical_datum datum;
    if (!read_vertical_crs(node, datum))
        return false;
    datum.set_reference_datum_name(name);
    manager.add_vertical_datum(datum);
    return true;
}

// Fills the caller's datum in place, for a standalone VERT_CS as well as for one inside a
// TRANSFORM. The name is set before the children are read, so after false the datum can be partly
// filled. Children other than VERT_DATUM and UNIT are passed over in the loop.
bool wkt_reader::read_vertical_crs(const wkt_object& node, vertical_datum& datum)
{
    if (!node.is_keyword(keywords::vert_cs)) {
        append("Not of type vertical_cs");
        return false;
    }
    if (node.value_count() == 0) {
        append("Not enough parameters in vertical_cs parameter list. ");
        return false;
    }
    datum.set_name(node.name());
    for (const wkt_object& child : node.children()) {
        if (child.is_keyword(keywords::vert_datum)) {
            // The datum type (2002, 2005, 2006) says nothing the datum keeps.
            if (child.value_count() == 0) {
                append("Not enough parameters in vertical datum parameter list. ");
                return false;
            }
            datum.set_datum_name(child.name());
            read_datum_authority(child, datum);
        } else if (child.is_keyword(keywords::unit)) {
            unit_of_measure unit;
            // A unit that cannot be used is no error: the datum keeps the unit it had.
            if (read_usable_unit(child, unit))
                datum.set_unit(unit);
        }
    }
    // Starts from whatever authority the datum holds by now, including one taken from VERT_DATUM.
    // It comes after the loop so that an AUTHORITY of the VERT_CS itself has the last word.
    authority own = datum.get_authority();
    if (read_authority(node, own))
        datum.set_authority(own);
    return true;
}

// ---- Vertical TRANSFORM ---------------------------------------------------------------

bool wkt_reader::create_vertical_transformation(const const_wkt_object_node& node, vertical_datum& datum,
                                                coordinate_manager& manager)
{
    // The missing-CRS message further down is written only while this flag is clear, so a flag
    // left over from an earlier read would silence it.
    limit_reached_ = false;
    return read_vertical_transformation(editable_node(node), datum, manager);
}

// Works in two steps: first settle which horizontal datum the models refer to, as a name and an
// index in the manager, then walk the children in document order and add their models to the
// datum. Nothing is rolled back: after false, models and horizontal systems added before the
// failing child stay where they are.
bool wkt_reader::read_vertical_transformation(const wkt_object& node, vertical_datum& datum,
                                              coordinate_manager& manager)
{
    if (!node.is_keyword(keywords::transform)) {
        append("Vertical transformation not of type transform. ");
        return false;
    }
    if (node.children().empty()) {
        append("No elements in vertical transformation. ");
        return false;
    }

    // The horizontal system the models refer to.
    std::string horizontal_name;
    // -1 means "not found" throughout; a branch that cannot settle the index leaves it there for
    // the common check after the chain.
    int horizontal_index = -1;
    // The order ranks the cases: a PROJCS wins over a GEOGCS, and the manager's own first datum is
    // used without being named only when the node has neither.
    if (const wkt_object* projcs = node.find(keywords::projcs)) {
        // With a map projection already in the manager, its datum 0 is taken as the horizontal
        // system and the content of the PROJCS is not read.
        if (manager.map_projection() != nullptr) {
            horizontal_name = manager.datum_name_by_index(0);
            horizontal_index = 0;
        } else {
            if (!create_projected_crs(*projcs, horizontal_name, manager))
                return false;
            horizontal_index = manager.find_datum_index(horizontal_name);
        }
    } else if (const wkt_object* geogcs = node.find(keywords::geogcs)) {
        horizontal_name = geogcs->name();
        // A datum the manager already knows by this name is reused, and the GEOGCS is then not
        // read at all. Only an unknown name leads to a new datum.
        horizontal_index = manager.find_datum_index(horizontal_name);
        if (horizontal_index == -1) {
            bool read = false;
            // A GEOGCS without children is a mere reference by name and cannot define a new datum.
            // Room for one more datum is checked before the node is read.
            if (!geogcs->children().empty() && room_for(manager, 1, 0)) {
                geodetic_datum horizontal;
                unit_of_measure angle_unit;
                std::unique_ptr<transformation> towgs84;
                if (read_geographic_crs(*geogcs, horizontal, angle_unit, towgs84)) {
                    horizontal_index = manager.add_geodetic_datum(horizontal);
                    read = horizontal_index >= 0;
                }
            }
            if (!read) {
                if (!limit_reached_)
                    append("Vertical transformation referred to a non-existent horizontal CRS. ");
                return false;
            }
        }
    } else if (node.count_keyword(keywords::vert_cs) == 1 && manager.geodetic_datum(0) != nullptr) {
        // Reached with exactly one VERT_CS and no horizontal node: the models then lie between
        // datum 0 and that vertical system. Two VERT_CS nodes do not get here, so the index stays
        // -1 and the TRANSFORM is refused below as vertical to vertical.
        horizontal_name = manager.datum_name_by_index(0);
        horizontal_index = 0;
    }
    if (horizontal_index == -1) {
        append("No geographic CRS found - Vertical to vertical transformations are not currently supported. ");
        return false;
    }

    // Held back until the loop is done, so the transformation reference gets its authority and
    // name only when no child was refused. Of several usable AUTHORITY children the last one wins.
    authority remembered;
    bool has_authority = false;
    for (const wkt_object& child : node.children()) {
        const std::size_t told = message_.size();
        bool read = true;
        if (child.is_keyword(keywords::param_mt)) {
            read = read_vertical_model(child, horizontal_name, horizontal_index, datum, manager);
        } else if (child.is_keyword(keywords::concat_mt)) {
            if (child.children().empty()) {
                append("No models in concat_mt list of vertical transformation. ");
                read = false;
            }
            // Each child has to be a PARAM_MT, because read_vertical_model refuses any other
            // keyword. The first refusal ends the list, and models added before it remain in the
            // datum.
            for (const wkt_object& model : child.children()) {
                if (!read_vertical_model(model, horizontal_name, horizontal_index, datum, manager)) {
                    read = false;
                    break;
                }
            }
        } else if (child.is_keyword(keywords::vert_cs)) {
            // Goes into the same datum that receives the models, so a second VERT_CS would replace
            // the name set by the first.
            read = read_vertical_crs(child, datum);
        } else if (child.is_keyword(keywords::authority) && child.value_count() == 2) {
            // A negative code is passed over without failing the read, and an authority remembered
            // earlier is kept.
            const int code = to_int(child.value(1));
            if (code >= 0) {
                remembered = authority(child.value(0), code);
                has_authority = true;
            }
        }
        if (!read) {
            // A model refused without a word of its own (an offset model
            // without its value, a model the datum already holds) still
            // says why the document was not read.
            if (message_.size() == told)
                append("Vertical model could not be added. ");
            return false;
        }
    }
    if (has_authority)
        datum.transformation_reference().set_authority(remembered);
    // An unnamed TRANSFORM leaves the reference's present name alone.
    if (!node.name().empty())
        datum.transformation_reference().set_name(node.name());
    return true;
}

// ---- Model PARAM_MTs ------------------------------------------------------------------

bool wkt_reader::read_vertical_model(const wkt_object& node, const std::string& horizontal_name,
                                     int horizontal_index, vertical_datum& datum, coordinate_manager& manager)
{
    if (!node.is_keyword(keywords::param_mt)) {
        append("Vertical model not of type param_mt.");
        return false;
    }
    if (node.value_count() == 0) {
        append("Vertical model does not have enough parameters.");
        return false;
    }
    const parameter_list parameters = read_parameters(node);

    vertical_model* added = nullptr;
    // The name of the PARAM_MT alone picks the branch: a fixed offset is one number with a unit,
    // anything else is handed to read_geoid_model as a grid. Both branches meet again at the check
    // of `added`.
    if (is_fixed_offset_model(node.name_text())) {
        if (!has_parameter(parameters, keywords::vertical_offset))
            return false;
        // Metres hold unless the node has a direct UNIT child that can be used; an unusable one is
        // ignored.
        unit_of_measure unit = unit_of_measure::metre();
        if (const wkt_object* unit_node = first_child(node, keywords::unit)) {
            unit_of_measure read;
            if (read_usable_unit(*unit_node, read))
                unit = read;
        }
        // For a zero offset the function leaves before accuracy and authority are read, so those
        // of the node are dropped together with the model.
        const double value = to_double(find_parameter(parameters, keywords::vertical_offset).value);
        // A zero offset is a published, valid transformation that changes
        // nothing; the datum keeps no model for it.
        if (value == 0.0)
            return true;
        // An offset is tied to the datum's own reference name and index, not to the horizontal
        // system passed in, which only the grid branch uses.
        added = datum.add_fixed_offset(value, unit, datum.reference_datum_name(), datum.reference_datum_index());
    } else {
        std::unique_ptr<geoid> model;
        int kind = vertical_model::kGeoidHeightModel;
        std::string model_name;
        if (!read_geoid_model(node, model, kind, model_name))
            return false;
        // The name is empty when the node gave neither a model datum name nor an ellipsoid; the
        // model then belongs to the horizontal system of the TRANSFORM.
        if (model_name.empty())
            model_name = horizontal_name;
        // A name the manager does not know keeps its text and borrows only the index. For example,
        // with model_name "X" not found and horizontal_index 0, the model is added under the name
        // "X" with index 0 and gets the ellipsoid of datum 0.
        int index = manager.find_datum_index(model_name);
        if (index < 0)
            index = horizontal_index;
        const geodetic_datum* horizontal = index >= 0 ? manager.geodetic_datum(index) : nullptr;
        if (horizontal != nullptr)
            model->set_model_ellipsoid(horizontal->get_ellipsoid());
        // The unique_ptr remains the owner and destroys the geoid at the end of this branch, so
        // the datum must not hold on to the raw pointer. The ellipsoid is therefore set on the
        // geoid before the call and on the returned entry after it.
        added = datum.add_geoid_model(model.get(), model_name, index, kind);
        if (added != nullptr && horizontal != nullptr)
            added->set_model_ellipsoid(horizontal->get_ellipsoid());
    }
    if (added == nullptr)
        return false;
    // Done here for both kinds of model; a fixed offset never passes through read_geoid_model, so
    // this is its only chance to get an accuracy.
    if (has_parameter(parameters, keywords::transformation_accuracy))
        added->set_parameter_text(id::accuracy, find_parameter(parameters, keywords::transformation_accuracy).value,
                                  false);
    authority model_authority = added->get_authority();
    if (read_authority(node, model_authority))
        added->set_authority(model_authority);
    return true;
}

// Turns a grid PARAM_MT into a parameter set and has create_geoid build the model from it. On
// success `kind` is set, but `model_name` is written only when a parameter names a datum or
// ellipsoid, so the caller has to pass it in empty. `model` is null when the factory supports no
// such grid.
bool wkt_reader::read_geoid_model(const wkt_object& node, std::unique_ptr<geoid>& model, int& kind,
                                  std::string& model_name)
{
    if (!node.is_keyword(keywords::param_mt) || node.value_count() == 0) {
        append("Geoid not of PARAM_MT type. ");
        return false;
    }
    const parameter_list parameters = read_parameters(node);
    // File names come from outside: only plain relative names are looked for,
    // and only inside the model folders.
    for (const parameter_entry& entry : parameters) {
        // Runs over the whole list before any value is stored, so a single refused file name
        // rejects the model even if another entry would have replaced it.
        if (is_model_file_parameter(entry.name) && !model_file_name_accepted(entry.value)) {
            append(model_file_name_refused(entry.value));
            return false;
        }
    }

    // A name that is neither of the two known methods is not an error: the node counts as a geoid
    // height model and as anonymous, until a model name parameter in the loop clears that mark.
    const std::string& method = node.name_text();
    bool anonymous = false;
    if (loosely_equals(method, keywords::height_correction_model))
        kind = vertical_model::kHeightCorrectionModel;
    else if (loosely_equals(method, keywords::geoid_height_model))
        kind = vertical_model::kGeoidHeightModel;
    else {
        kind = vertical_model::kGeoidHeightModel;
        anonymous = true;
    }

    grid_model_parameters model_parameters;
    // A default that has to precede the loop, where a file_unit parameter with its own UNIT can
    // replace it.
    model_parameters.set_grid_units(std::string(kMeters), false);
    model_parameters.set_name(node.name());
    std::string interpolation;
    for (const parameter_entry& entry : parameters) {
        const std::string& name = entry.name;
        if (name == keywords::geoid_model_name || name == keywords::shift_model_name) {
            model_parameters.set_name(entry.value);
            anonymous = false;
        } else if (name == keywords::model_datum_name || name == keywords::ellipsoid) {
            model_name = entry.value;
        } else if (name == keywords::file_unit) {
            // The grid unit is the parameter's UNIT; its value says nothing.
            if (entry.has_unit())
                model_parameters.set_grid_unit(entry.unit);
        } else {
            const id parameter = text_parameter_id(name);
            if (parameter == id::model_status)
                continue;
            model_parameters.set_parameter_text(parameter, entry.value, false);
            // Kept as plain text too, because the anonymous case below chooses its branch by it.
            if (parameter == id::interpolation)
                interpolation = entry.value;
        }
    }

    // Has to follow the loop, since any parameter may still supply a name, the file or the
    // interpolation. Example: a PARAM_MT "gtx" with only geoid_model_file "a.gtx" gets format
    // "gtx", model name "a.gtx" and a grid in degrees. The same node with interpolation "pro" is
    // named "Local Geoid Height Model", gets id 900 and a grid in metres.
    if (anonymous) {
        // A PARAM_MT named after its format ("gtx", "pro", ...).
        model_parameters.set_parameter_text(id::file_format, node.name(), false);
        if (interpolation == kPro || interpolation == keywords::tin) {
            model_parameters.set_name(std::string(kLocalGeoidName));
            model_parameters.set_model_id(kLocalGeoidId, false);
            model_parameters.set_grid_units(std::string(kMeters), false);
        } else {
            model_parameters.set_name(model_parameters.file_name());
            model_parameters.set_grid_units(std::string(kDegrees), false);
        }
    }

    // The direct UNIT child describes the model's values and is separate from the grid unit, which
    // comes from file_unit. Without a usable one the values are in metres.
    unit_of_measure value_unit = unit_of_measure::metre();
    if (const wkt_object* unit_node = first_child(node, keywords::unit)) {
        unit_of_measure read;
        if (read_usable_unit(*unit_node, read))
            value_unit = read;
    }
    model_parameters.set_value_unit(value_unit);

    // The folder has to be known before create_geoid receives the parameters. A file that is not
    // found does not fail here: the folder is left unset and the factory is still asked.
    if (!model_parameters.file_name().empty()) {
        const std::string folder =
            settings::find_file_in_directory(model_parameters.file_name(), settings::geoid_directory);
        if (!folder.empty())
            model_parameters.set_file_folder(folder, false);
    }

    model = create_geoid(model_parameters);
    if (model == nullptr) {
        append("Could not construct geoid object - file type or interpolation method not supported. ");
        return false;
    }
    return true;
}

}  // namespace Zav::geo2::wkt
