// Vertical models in WKT: a geoid or height-correction model and a fixed
// offset each as a PARAM_MT of the library's own methods, and a whole
// vertical datum as the TRANSFORM that the reader takes back: its models, the
// horizontal system they refer to, its VERT_CS and authority.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/wkt_node_helpers.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/models/fixed_vertical_offset.h"
#include "geo2/engine/projections/projection.h"

namespace Zav::geo2::wkt {
namespace {

using id = grid_model_parameter_id_t;

// Grid units codes of grids in metres and in grid units: their models refer
// to a projected system.
constexpr int kGridMetres = 3;
// Used with kGridMetres in write_vertical_transformation, where a geoid grid with either code
// calls for a projected system in place of a geographic one.
constexpr int kGridUnits = 4;
// The EPSG method of a vertical offset.
constexpr int kVerticalOffsetMethod = 9616;

// The stored method authority when it names one, else EPSG with the model
// class's method code.
authority method_authority(const vertical_model& model)
{
    const authority stored = model.get_method_authority();
    // A stored code of 0 is accepted here as long as the authority has a name.
    if (stored.code() >= 0 && !stored.name().empty())
        return stored;
    return authority(std::string(keywords::epsg), model.default_method_code());
}

// Unlike the ASCII version in the transformation writer, this follows the current C locale. The
// characters go through unsigned char because toupper is undefined for negative values other than
// EOF.
std::string locale_upper_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

bool wkt_writer::write_geoid_model(const geoid_model& model, wkt_object& node) const
{
    node.clear();
    if (!model.is_valid())
        return false;
    // The dereference relies on the validity test above, so that test has to stay first.
    const geoid& g = *model.get_geoid();
    // Only the height-correction kind gets its own method name. The other geoid kinds share the
    // geoid height name.
    const bool correction = model.model_kind() == vertical_model::kHeightCorrectionModel;
    node = keyword_node(keywords::param_mt,
                        std::string(correction ? keywords::height_correction_model : keywords::geoid_height_model));
    add_text_parameter(keywords::geoid_model_name, g.name(), node);
    add_text_parameter(keywords::geoid_model_file, g.file_name(), node);
    add_text_parameter(keywords::model_datum_name, model.datum_name(), node);
    add_text_parameter(keywords::file_format, locale_upper_case(g.file_format_name()), node);
    add_text_parameter(keywords::file_type, std::string(keywords::binary), node);
    // The grid unit (positions in the file) and the value unit (heights) as
    // the parameter set keeps them.
    add_unit_only_parameter(keywords::file_unit, g.grid_unit(), node);
    add_text_parameter(keywords::interpolation_method, g.interpolation_name(), node);
    // The mask is written only when the geoid has one set, so a grid without a mask does not
    // appear to have one.
    if (g.is_parameter_set(id::mask_value))
        add_number_parameter(keywords::data_mask, g.mask_value(), node);
    // An accuracy set on the model takes precedence over the geoid's own, and with neither set the
    // parameter is left out. Both are given in the value unit, since they describe heights.
    if (model.is_parameter_set(id::accuracy))
        add_accuracy_parameter(model.get_parameter_value(id::accuracy), g.value_unit(), node);
    else if (g.is_parameter_set(id::accuracy))
        add_accuracy_parameter(g.accuracy(), g.value_unit(), node);
    // Negative identifiers are raised to 0, so -1 is written as "0".
    add_text_parameter(keywords::zav_id, std::to_string(std::max(g.model_id(), 0)), node);
    // The UNIT child names the unit of the heights. The unit of the grid positions has already
    // gone in as a parameter, so the two cannot be confused.
    add_unit(g.value_unit(), node);
    add_authority(method_authority(model), node);
    return true;
}

std::string wkt_writer::geoid_model_to_string(const geoid_model& model) const
{
    return node_text([&](wkt_object& node) { return write_geoid_model(model, node); });
}

bool wkt_writer::write_vertical_offset(const fixed_vertical_offset& model, wkt_object& node) const
{
    node.clear();
    if (!model.is_valid())
        return false;
    // The offset is kept in metres.
    const unit_of_measure metre = unit_of_measure::metre();
    node = keyword_node(keywords::param_mt, std::string(keywords::vertical_offset_model));
    add_unit_parameter(keywords::vertical_offset, model.offset(), metre, node);
    if (model.is_parameter_set(id::accuracy))
        add_accuracy_parameter(model.get_parameter_value(id::accuracy), metre, node);
    add_unit(metre, node);
    wkt_object authority_node;
    // The model's authority is written when it can be. Otherwise the node gets the general EPSG
    // method for vertical offsets, so the reader still finds a method code.
    if (write_authority(method_authority(model), authority_node))
        node.add_child(authority_node);
    else
        add_authority(authority(std::string(keywords::epsg), kVerticalOffsetMethod), node);
    return true;
}

std::string wkt_writer::vertical_offset_to_string(const fixed_vertical_offset& model) const
{
    return node_text([&](wkt_object& node) { return write_vertical_offset(model, node); });
}

bool wkt_writer::write_vertical_transformation(const vertical_datum& datum, coordinate_manager& manager,
                                               wkt_object& node)
{
    node.clear();
    if (datum.models().empty())
        return false;
    // The models are collected first because their number decides whether a CONCAT_MT is needed
    // around them.
    std::vector<wkt_object> models;
    std::string datum_name;
    const geoid_model* last_geoid = nullptr;
    for (const auto& model : datum.models()) {
        wkt_object child;
        switch (model->model_kind()) {
        case vertical_model::kGeoidModel:
        case vertical_model::kGeoidHeightModel:
        case vertical_model::kHeightCorrectionModel:
            if (const auto* g = dynamic_cast<const geoid_model*>(model.get())) {
                // The last geoid model wins here, while the datum name below comes from the first
                // model that has one. Both are taken even when the model itself could not be
                // written.
                last_geoid = g;
                if (write_geoid_model(*g, child))
                    models.push_back(child);
                if (datum_name.empty())
                    datum_name = g->datum_name();
            }
            break;
        case vertical_model::kFixedOffset:
            if (const auto* o = dynamic_cast<const fixed_vertical_offset*>(model.get())) {
                if (write_vertical_offset(*o, child))
                    models.push_back(child);
                if (datum_name.empty())
                    datum_name = o->datum_name();
            }
            break;
        default:
            // One model of an unknown kind rejects the whole datum, since leaving it out would
            // change the heights. The node is still empty at this point.
            return false;
        }
    }

    node = keyword_node(keywords::transform, datum.transformation_reference().name());
    // A single model becomes a direct child, and several are wrapped in a CONCAT_MT in the datum's
    // order. With none written, the TRANSFORM goes on without a model child.
    if (models.size() == 1) {
        node.add_child(models.front());
    } else if (models.size() > 1) {
        wkt_object concat;
        concat.set_keyword(std::string(keywords::concat_mt));
        for (const wkt_object& m : models)
            concat.add_child(m);
        node.add_child(concat);
    }

    if (!datum_name.empty()) {
        wkt_object horizontal;
        if (const geodetic_datum* found = manager.find_geodetic_datum(datum_name)) {
            // Without a geoid the value is -1, which matches neither grid code, so a datum with
            // nothing but fixed offsets gets a geographic system.
            const int units = last_geoid != nullptr && last_geoid->has_geoid() ? last_geoid->get_geoid()->grid_units() : -1;
            const projection* definition =
                units == kGridMetres || units == kGridUnits ? manager.projection(found->name()) : nullptr;
            // The geographic form serves grids that are not projected and datums with no
            // projection. It does not replace a projected system that failed to write; in that
            // case no horizontal system is added.
            if (definition != nullptr && write_projected_crs(&manager, *definition, *found, nullptr, horizontal, true))
                node.add_child(horizontal);
            else if (definition == nullptr && write_geographic_crs(*found, nullptr, horizontal, true))
                node.add_child(horizontal);
        } else if (const geodetic_datum* first = manager.geodetic_datum(0)) {
            // A datum name the manager does not know falls back to the manager's first datum, if
            // there is one.
            if (write_geographic_crs(*first, nullptr, horizontal, true))
                node.add_child(horizontal);
        }
    }

    wkt_object vertical;
    // The vertical system follows the models and the horizontal system and is left out if it
    // cannot be written; the method still returns true.
    if (write_vertical_crs(datum, vertical, true))
        node.add_child(vertical);
    add_authority(datum.transformation_reference().get_authority(), node);
    return true;
}

std::string wkt_writer::vertical_transformation_to_string(const vertical_datum& datum, coordinate_manager& manager)
{
    return node_text([&](wkt_object& node) { return write_vertical_transformation(datum, manager, node); });
}

}  // namespace Zav::geo2::wkt
