// The reader's entry points: a document is accepted or refused by its root,
// its METADATA record is read, each top-level node goes to the reader of its
// keyword, and the filled coordinate manager gets its main datum, names,
// optional operation network and preparation. COMPD_CS and METADATA are read
// here; the other node families live in files of their own.
#include "geo2/base/geo_error.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/transform_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/operations/transformation_definition.h"

namespace Zav::geo2::wkt {

bool wkt_reader::create_survey_crs(const const_wkt_object& document, coordinate_manager& manager,
                                   bool build_operations)
{
    return create_survey_crs(document.to_wkt_object(), manager, build_operations);
}

bool wkt_reader::create_survey_crs(const wkt_object& document, coordinate_manager& manager, bool build_operations)
{
    message_.clear();
    limit_reached_ = false;
    if (document.children().empty()) {
        append("WKT object is empty.");
        return false;
    }
    if (!document.keyword().empty()) {
        append("Incorrect root WKT object submitted");
        return false;
    }
    if (!metadata_.metadata_supplied)
        read_metadata(document, metadata_);
    collected_vertical_ = vertical_datum();
    vertical_part_ = false;

    bool result = true;
    std::string name;  // the geographic CRS read last, shared by all nodes
    for (const wkt_object& node : document.children()) {
        if (limit_reached_)
            break;
        bool read = false;
        try {
            read = read_top_level_node(node, name, manager);
        } catch (const geo_error& e) {
            append(e.what());
            append(" ");
        }
        if (!read)
            result = false;
    }
    return finish_survey_crs(manager, result, build_operations);
}

bool wkt_reader::create_survey_crs(const const_wkt_object& document, transform_manager& managers,
                                   bool build_operations)
{
    return create_survey_crs(document.to_wkt_object(), managers, build_operations);
}

bool wkt_reader::create_survey_crs(const wkt_object& document, transform_manager& managers, bool build_operations)
{
    if (!document.keyword().empty()) {
        message_.clear();
        return false;
    }
    coordinate_manager manager;
    if (!create_survey_crs(document, manager, build_operations))
        return false;
    managers.add_coordinate_manager(manager);
    return true;
}

bool wkt_reader::read_top_level_node(const wkt_object& node, std::string& name, coordinate_manager& manager)
{
    // A limit reached inside a node is reported once by itself; the summary
    // of the node would only repeat it.
    if (node.is_keyword(keywords::fitted_cs)) {
        if (create_fitted_crs(node, name, manager))
            return true;
        if (!limit_reached_)
            append("Creation of Local Survey CRS failed. ");
        return false;
    }
    if (node.is_keyword(keywords::compd_cs)) {
        if (create_compound_crs(node, name, manager))
            return true;
        if (!limit_reached_)
            append("Creation of Compound Survey CRS failed. ");
        return false;
    }
    if (node.is_keyword(keywords::projcs)) {
        if (create_projected_crs(node, name, manager))
            return true;
        if (!limit_reached_)
            append("Creation of Projected Survey CRS failed. ");
        return false;
    }
    if (node.is_keyword(keywords::geogcs)) {
        unit_of_measure angle_unit;
        if (create_geographic_crs(node, name, angle_unit, manager))
            return true;
        if (!limit_reached_)
            append("Creation of Geographic Survey CRS failed. ");
        return false;
    }
    if (node.is_keyword(keywords::transform))
        return read_transform_node(node, manager);
    // Every other keyword (LOCAL_CS, GEOCCS, EXTENSION, AXIS, unknown ones)
    // is skipped.
    return true;
}

bool wkt_reader::read_transform_node(const wkt_object& node, coordinate_manager& manager)
{
    // Vertical transformations (a VERT_CS child) and engineering grids (a
    // first child named "engineering") are TRANSFORM nodes too; they are not
    // datum transformation definitions.
    if (first_child(node, keywords::vert_cs) != nullptr) {
        vertical_part_ = true;
        return read_vertical_transformation(node, collected_vertical_, manager);
    }
    if (!node.children().empty() && node.children().front().value_count() > 0 &&
        node.children().front().name_text() == keywords::engineering) {
        engineering_grid grid;
        if (!read_engineering_grid(node.children().front(), grid))
            return false;
        manager.set_engineering_grid(&grid, true);
        return true;
    }
    transformation_definition definition;
    if (!read_transformation_definition(node, definition, &manager))
        return false;
    manager.add_transformation_definition(definition);
    return true;
}

bool wkt_reader::finish_survey_crs(coordinate_manager& manager, bool result, bool build_operations)
{
    if (limit_reached_)
        result = false;
    if (result) {
        if (const geodetic_datum* first = manager.geodetic_datum(0)) {
            const std::string crs_name = first->name();
            manager.select_main_datum(crs_name);
            if (vertical_part_) {
                collected_vertical_.set_reference_datum_name(crs_name);
                collected_vertical_.set_reference_datum_index(0);
                manager.add_vertical_datum(collected_vertical_);
            }
            if (manager.name().empty())
                manager.set_name(crs_name);
            manager.set_name(crs_part::geographic, crs_name);
        }
    }
    if (build_operations) {
        try {
            manager.build();
        } catch (const geo_error& e) {
            // For example a Helmert whose matrix cannot be inverted: no
            // half-built network stays behind.
            append(e.what());
            append(" ");
            manager.clear_operations();
            result = false;
        }
    }
    manager.prepare();
    return result;
}

// ---- COMPD_CS -------------------------------------------------------------------

bool wkt_reader::create_compound_crs(const const_wkt_object_node& node, std::string& name,
                                     coordinate_manager& manager)
{
    limit_reached_ = false;
    return create_compound_crs(editable_node(node), name, manager);
}

bool wkt_reader::create_compound_crs(const wkt_object& node_in, std::string& name, coordinate_manager& manager)
{
    const wkt_object& node = node_in.is_root() ? node_in.children().front() : node_in;
    if (!node.is_keyword(keywords::compd_cs)) {
        append("Not of type compound");
        return false;
    }
    bool result = true;
    for (const wkt_object& child : node.children()) {
        if (limit_reached_)
            break;
        if (child.is_keyword(keywords::projcs)) {
            if (!create_projected_crs(child, name, manager)) {
                if (!limit_reached_)
                    append("Projected CRS failure inside a Compound CRS. ");
                result = false;
            }
        } else if (child.is_keyword(keywords::geogcs)) {
            unit_of_measure angle_unit;
            if (!create_geographic_crs(child, name, angle_unit, manager)) {
                if (!limit_reached_)
                    append("Geographic CRS failure inside a Compound CRS. ");
                result = false;
            }
        } else if (child.is_keyword(keywords::vert_cs)) {
            if (!create_vertical_crs(child, name, manager)) {
                append("Vertical CRS failure inside a Compound CRS. ");
                result = false;
            }
        }
    }
    // The compound system names the set whatever its parts did.
    manager.set_name(node.name());
    manager.set_name(crs_part::all, node.name());
    authority own = manager.get_authority();
    if (read_authority(node, own))
        manager.set_authority(own);
    return result && !limit_reached_;
}

// ---- METADATA ---------------------------------------------------------------------

bool wkt_reader::read_metadata(const const_wkt_object& document, metadata_info& out)
{
    return read_metadata(document.to_wkt_object(), out);
}

bool wkt_reader::read_metadata(const wkt_object& document, metadata_info& out)
{
    const wkt_object* node = document.find(keywords::metadata);
    if (node == nullptr)
        return true;
    out.name = node->name();
    const bool area_read = read_area_of_use(*node, out.area);
    // By parameter name, whatever the order the writer chose.
    const parameter_list parameters = read_parameters(*node);
    out.version = parameter_value(find_parameter(parameters, keywords::version));
    out.source = find_parameter(parameters, keywords::source).value;
    out.code = to_int(find_parameter(parameters, keywords::code).value);
    out.timestamp = find_parameter(parameters, keywords::timestamp).value;
    // The decimal year alone; a UNIT written with it is not applied.
    out.t = parameter_value(find_parameter(parameters, keywords::t));
    out.comment = find_parameter(parameters, keywords::comment).value;
    return area_read;
}

}  // namespace Zav::geo2::wkt
