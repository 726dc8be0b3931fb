// A whole survey CRS set in WKT: one CRS whose DATUM carries the Helmert to
// WGS 84 (single form), or the list of roots the reader takes back (every
// datum's CRS with the main one first, every definition's TRANSFORM, the main
// datum's vertical TRANSFORM and METADATA); and the choice of the CRS node
// that describes one datum of a set.
#include <memory>

#include "geo2/engine/datums/engineering_datum.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/transform_manager.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/projections/projection.h"

namespace Zav::geo2::wkt {
namespace {

// Bits of an output kind: geographic and projected coordinates.
constexpr coordinate_kind kGeographicBit = 0x02;
constexpr coordinate_kind kProjectedBit = 0x04;

// The datum as written: its angular unit is the manager's, completed from the
// unit catalogue.
geodetic_datum with_manager_angle_unit(const geodetic_datum& datum, coordinate_manager& manager)
{
    // The unit is set on a copy, so the datum passed in keeps its own. write_geographic_crs later
    // takes its UNIT from this copy.
    geodetic_datum copy(datum);
    copy.set_unit(unit_of_measure::resolve(manager.angle_unit(), unit_of_measure::angle));
    return copy;
}

}  // namespace

bool wkt_writer::write_survey_crs(coordinate_manager& manager, wkt_object& node, bool single)
{
    // Prepares the manager if needed and then asks again, because preparing may fail. False at
    // this point leaves the node untouched.
    if (!manager.is_ready())
        manager.prepare();
    if (!manager.is_ready())
        return false;
    const geodetic_datum* main = manager.main_datum();
    if (main == nullptr)
        return false;
    const int main_index = manager.main_datum_index();
    const std::string main_name = main->name();

    bool result = true;
    const std::unique_ptr<transformation_matrix> helmert = manager.helmert_to_wgs84();
    wkt_object* metadata_parent = &node;
    // The single form needs a Helmert to WGS 84. Without one the call falls back to the list, even
    // if single was requested.
    if (single && helmert != nullptr) {
        const geodetic_datum main_copy(*main);
        result = write_crs(manager, main_copy, helmert.get(), node, false);
    } else {
        wkt_object child;
        const int count = static_cast<int>(manager.datum_count());
        // The main datum goes first, whatever its index, and the loop below skips it: three datums
        // with main index 1 come out in the order 1, 0, 2. It is also the one written as not
        // secondary, so it alone can be wrapped in a FITTED_CS.
        if (main_index >= 0 && main_index < count) {
            const geodetic_datum main_copy(*main);
            if (write_crs(manager, main_copy, nullptr, child, false))
                node.add_child(child);
        }
        for (int i = 0; i < count; ++i) {
            if (i == main_index)
                continue;
            const geodetic_datum* datum = manager.geodetic_datum(i);
            if (datum == nullptr)
                continue;
            const geodetic_datum copy(*datum);
            if (write_crs(manager, copy, nullptr, child, true))
                node.add_child(child);
        }
        // A missing definition, or one that cannot be written, is skipped without changing the
        // result; in the list form the result stays true from here on.
        for (std::size_t i = 0; i < manager.definition_count(); ++i) {
            const transformation_definition* definition = manager.transformation_definition(static_cast<int>(i));
            if (definition != nullptr && write_transformation_definition(manager, *definition, child))
                node.add_child(child);
        }
        if (const vertical_datum* vertical = manager.vertical_datum_by_index(main_index)) {
            if (write_vertical_transformation(*vertical, manager, child))
                node.add_child(child);
        }
    }

    // An empty metadata name means no METADATA at all. In the single form the node is the CRS
    // itself, so METADATA becomes its child; in the list form it stands beside the other roots.
    if (!metadata.name.empty()) {
        // The set's own name, else its main CRS name, names the METADATA
        // from now on.
        metadata.name = !manager.name().empty() ? manager.name() : main_name;
        wkt_object metadata_node;
        if (write_metadata(metadata, metadata_node))
            metadata_parent->add_child(metadata_node);
    }
    return result;
}

// Writes the first manager's set, in the list form, and adds it as one child. The set is built in
// a separate node, so a failure adds nothing to the caller's.
bool wkt_writer::write_survey_crs(transform_manager& managers, wkt_object& node)
{
    if (managers.size() == 0)
        return false;
    coordinate_manager* first = managers.coordinate_manager(0);
    if (first == nullptr)
        return false;
    wkt_object set;
    if (!write_survey_crs(*first, set, false))
        return false;
    node.add_child(set);
    return true;
}

std::string wkt_writer::survey_crs_to_string(coordinate_manager& manager, bool single)
{
    wkt_object node;
    if (!write_survey_crs(manager, node, single))
        return {};
    return node.to_string(pretty_);
}

std::string wkt_writer::survey_crs_to_string(transform_manager& managers)
{
    wkt_object node;
    if (!write_survey_crs(managers, node))
        return {};
    return node.to_string(pretty_);
}

// Looks up the projection and the vertical datum by the datum's name, and these two decide between
// four forms: PROJCS or GEOGCS, alone or inside a COMPD_CS. A definition without a map projection
// counts as geographic. The main datum's result is then wrapped in a FITTED_CS if the manager has
// an engineering datum with a grid.
bool wkt_writer::write_crs(coordinate_manager& manager, const geodetic_datum& datum, const transformation* t,
                           wkt_object& node, bool secondary)
{
    node.clear();
    const projection* definition = manager.projection(datum.name());
    const vertical_datum* vertical = manager.vertical_datum(datum.name());
    const geodetic_datum copy = with_manager_angle_unit(datum, manager);

    bool written;
    if (definition != nullptr && definition->get_map_projection() != nullptr) {
        written = vertical != nullptr
                      ? write_compound_projected_crs(&manager, *vertical, *definition, copy, t, node)
                      : write_projected_crs(&manager, *definition, copy, t, node, true);
    } else {
        written = vertical != nullptr ? write_compound_geographic_crs(manager, *vertical, copy, t, node)
                                      : write_geographic_crs(copy, t, node, true);
    }
    if (!written)
        return false;
    const engineering_datum* engineering = manager.engineering_datum();
    if (secondary || engineering == nullptr || engineering->grid() == nullptr)
        return true;
    // The copy is needed: write_fitted_crs clears its output node first, and passing the same node
    // as base would wipe the CRS being wrapped.
    const wkt_object base = node;
    return write_fitted_crs(&manager, *engineering, base, node);
}

std::string wkt_writer::crs_to_string(coordinate_manager& manager, const geodetic_datum& datum,
                                      const transformation* t)
{
    return node_text([&](wkt_object& node) { return write_crs(manager, datum, t, node, false); });
}

bool wkt_writer::write_crs_of_kind(coordinate_manager& manager, const std::string& datum_name, coordinate_kind kind,
                                   wkt_object& node)
{
    node.clear();
    const geodetic_datum* datum = manager.find_geodetic_datum(datum_name);
    if (datum_name == manager.geodetic_system_name()) {
        if (datum == nullptr)
            return false;
        const geodetic_datum own(*datum);
        const geodetic_datum copy = with_manager_angle_unit(own, manager);
        // The manager's own output kind gets the full description, with vertical and engineering
        // parts. It takes the unmodified datum because write_crs sets the angle unit itself; the
        // direct calls below need the prepared copy.
        if (kind == manager.output_kind(true))
            return write_crs(manager, own, nullptr, node, false);
        // Projected is tried before geographic. A kind of 0x06 has both bits and gives a PROJCS
        // when a map projection exists, else a GEOGCS; 0x04 without a map projection fails.
        const projection* definition = manager.projection(datum_name);
        if ((kind & kProjectedBit) != 0 && definition != nullptr && definition->get_map_projection() != nullptr)
            return write_projected_crs(&manager, *definition, copy, nullptr, node, true);
        if ((kind & kGeographicBit) != 0)
            return write_geographic_crs(copy, nullptr, node, true);
        return false;
    }
    // A datum other than the manager's own system is written in the secondary form, without a
    // FITTED_CS, and needs the geographic bit in the kind. An unknown name returns false with the
    // node cleared.
    if ((kind & kGeographicBit) != 0 && datum != nullptr) {
        const geodetic_datum other(*datum);
        return write_crs(manager, other, nullptr, node, true);
    }
    return false;
}

}  // namespace Zav::geo2::wkt
