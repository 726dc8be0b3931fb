// The parametric datum transformations of a PARAM_MT: geocentric
// translations, the seven-parameter Helmert transformation in both rotation
// conventions, Molodensky-Badekas, the time-dependent Helmert form and the
// polynomial transformation, each from its PARAMETER list.
#include <algorithm>

#include "foundation/text/string_compare.h"
#include "geo2/base/geo_error.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/polynomial_coefficients.h"
#include "geo2/wkt/wkt_node_helpers.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/polynomial_layout.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/operations/transformation_polynomial.h"

namespace Zav::geo2::wkt {

// Turns the PARAMETER list of a PARAM_MT into a transformation object. A helmert_slots collects
// the numbers first, starting from metres, arcseconds and parts per million; read_matrix_value
// fills translation, rotation, scale and evaluation point, and read_matrix_rate takes epochs and
// rates. The builders then hand the slots to a constructor, so a missing parameter goes in with
// its slot's starting value. A geo_error thrown while building becomes message text and a false
// result, and the caller's t is assigned just after a build has succeeded.
helmert_slots::helmert_slots()
    : helmert_slots(unit_of_measure::metre(), unit_of_measure::arcsecond(), unit_of_measure::part_per_million())
{
}

helmert_slots::helmert_slots(const unit_of_measure& length, const unit_of_measure& angle,
                             const unit_of_measure& scale)
    : length_unit(length), angle_unit(angle), scale_unit(scale)
{
}

namespace {

// Rotation conventions of transformation_matrix.
constexpr int kPositionVector = 1;
constexpr int kCoordinateFrame = 0;

constexpr std::string_view kIreland = "Ireland";

// Taking the maximum makes the result independent of parameter order: cx followed by dx leaves
// level 3, not 1.
void raise_level(helmert_slots& slots, int level) { slots.level = std::max(slots.level, level); }

}  // namespace

// Returns true when the entry was stored as a translation, rotation, scale or evaluation point
// value. Names are compared exactly, and a repeated name overwrites the earlier value.
bool wkt_reader::read_matrix_value(const parameter_entry& entry, helmert_slots& slots)
{
    const std::string& name = entry.name;
    const double value = to_double(entry.value);
    // A parameter's own unit replaces the unit of its kind.
    const auto take_unit = [&](unit_of_measure& unit) {
        if (entry.has_unit())
            unit = entry.unit;
    };
    // The member pointer picks the axis, so one lambda serves nine names. Translation and
    // evaluation point share length_unit, so a unit given with dx also applies to cx, and the last
    // unit read holds for the whole group.
    const auto set = [&](double vertex::*axis, vertex& target, unit_of_measure& unit, int level) {
        target.*axis = value;
        take_unit(unit);
        raise_level(slots, level);
        return true;
    };
    if (name == keywords::dx)
        return set(&vertex::x, slots.translation, slots.length_unit, 1);
    if (name == keywords::dy)
        return set(&vertex::y, slots.translation, slots.length_unit, 1);
    if (name == keywords::dz)
        return set(&vertex::z, slots.translation, slots.length_unit, 1);
    if (name == keywords::ex)
        return set(&vertex::x, slots.rotation, slots.angle_unit, 2);
    if (name == keywords::ey)
        return set(&vertex::y, slots.rotation, slots.angle_unit, 2);
    if (name == keywords::ez)
        return set(&vertex::z, slots.rotation, slots.angle_unit, 2);
    if (name == keywords::cx)
        return set(&vertex::x, slots.evaluation_point, slots.length_unit, 3);
    if (name == keywords::cy)
        return set(&vertex::y, slots.evaluation_point, slots.length_unit, 3);
    if (name == keywords::cz)
        return set(&vertex::z, slots.evaluation_point, slots.length_unit, 3);
    if (name == keywords::ppm) {
        slots.scale_difference = value;
        take_unit(slots.scale_unit);
        raise_level(slots, 2);
        return true;
    }
    if (name == keywords::matrix) {
        if (entry.value == keywords::affine)
            slots.form = 0;
        else if (entry.value == keywords::helmert_ra)
            slots.form = 1;
        else if (entry.value == keywords::variant_rc)
            slots.form = 2;
        return false;
    }
    append("Warning: unidentified parameter in matrix value list. ");
    return false;
}

// Returns true for the seven rates alone. The two epochs are stored but return false, so a list
// with epochs and no rates does not count as having rates when the mode is chosen.
bool wkt_reader::read_matrix_rate(const parameter_entry& entry, helmert_slots& slots)
{
    const std::string& name = entry.name;
    const double value = to_double(entry.value);
    if (name == keywords::t_0) {
        slots.reference_epoch = value;
        return false;
    }
    if (name == keywords::t_trans) {
        slots.transformation_epoch = value;
        return false;
    }
    const std::pair<std::string_view, double*> rates[] = {
        {keywords::rate_dx, &slots.translation_rate.x}, {keywords::rate_dy, &slots.translation_rate.y},
        {keywords::rate_dz, &slots.translation_rate.z}, {keywords::rate_ex, &slots.rotation_rate.x},
        {keywords::rate_ey, &slots.rotation_rate.y},    {keywords::rate_ez, &slots.rotation_rate.z},
        {keywords::rate_ppm, &slots.scale_difference_rate},
    };
    for (const auto& [rate_name, target] : rates) {
        if (name == rate_name) {
            *target = value;
            return true;
        }
    }
    append("Warning: unidentified parameter in matrix rates list. ");
    return false;
}

// Builds the transformations without a time part. The caller passes a keyword as method, not the
// node's raw name, since it decides both rotation convention and constructor.
bool wkt_reader::read_matrix_transformation(const wkt_object& node_in, std::unique_ptr<transformation>& t,
                                            std::string_view method)
{
    const wkt_object& node = descend(node_in);
    const parameter_list parameters =
        node.is_keyword(keywords::param_mt) ? read_parameters(node) : parameter_list{};
    if (!parameters.empty()) {
        helmert_slots slots;
        for (const parameter_entry& entry : parameters)
            read_matrix_value(entry, slots);
        const int convention = contains(method, keywords::position_vector) ? kPositionVector : kCoordinateFrame;
        try {
            // Translations alone: rotations, scale and matrix form are dropped even if the list
            // held them.
            if (method == keywords::geocentric_translation) {
                t = std::make_unique<transformation_matrix>(slots.translation, slots.length_unit);
            } else if (method == keywords::position_vector || method == keywords::helmert ||
                       method == keywords::coordinate_frame) {
                t = std::make_unique<transformation_matrix>(slots.translation, slots.rotation,
                                                            slots.scale_difference, slots.length_unit,
                                                            slots.angle_unit, slots.scale_unit, convention, slots.form);
            } else {
                // What is left is Molodensky-Badekas, where rotation and scale work about the
                // evaluation point.
                t = std::make_unique<transformation_matrix>(slots.translation, slots.rotation,
                                                            slots.evaluation_point, slots.scale_difference,
                                                            slots.length_unit, slots.angle_unit, slots.scale_unit,
                                                            convention, slots.form);
            }
            return true;
        } catch (const geo_error& e) {
            append(e.what());
            append(" ");
        }
    }
    append("Failed to create parameterized transformation. ");
    return false;
}

// Works like read_matrix_transformation but adds epochs and rates, and chooses a mode from which
// of them the list holds. Here method decides just the rotation convention.
bool wkt_reader::read_time_dependent_transformation(const wkt_object& node_in, std::unique_ptr<transformation>& t,
                                                    std::string_view method)
{
    const wkt_object& node = descend(node_in);
    const parameter_list parameters =
        node.is_keyword(keywords::param_mt) ? read_parameters(node) : parameter_list{};
    if (!parameters.empty()) {
        helmert_slots slots;
        bool rates_given = false;
        for (const parameter_entry& entry : parameters) {
            // The short circuit sends an entry to read_matrix_rate when read_matrix_value returned
            // false. A rate of 0 still counts as given, because its presence is what is tested.
            if (!read_matrix_value(entry, slots) && read_matrix_rate(entry, slots))
                rates_given = true;
        }
        const int convention = contains(method, keywords::position_vector) ? kPositionVector : kCoordinateFrame;
        int mode = 0;
        // An epoch of 0 means not given. Without a reference epoch the mode stays 0. With t_0 =
        // 2010 alone it is 2; with t_trans = 2020 as well it is 1 if a rate was read and 3 if not.
        if (slots.reference_epoch != 0.0) {
            if (slots.transformation_epoch == 0.0) {
                mode = 2;
                // The epoch of the metadata stands in for the missing one, but the mode stays 2.
                if (metadata_.t != 0.0)
                    slots.transformation_epoch = metadata_.t;
            } else {
                mode = rates_given ? 1 : 3;
            }
        }
        try {
            auto built = std::make_unique<transformation_matrix_epoch>(
                mode, slots.reference_epoch, slots.transformation_epoch, slots.translation, slots.rotation,
                slots.evaluation_point, slots.scale_difference, slots.translation_rate, slots.rotation_rate,
                slots.scale_difference_rate, slots.length_unit, slots.angle_unit, slots.scale_unit, convention,
                slots.form);
            // The level collected while reading goes in as the variant: dx to dz alone give 1, an
            // added ex gives 2.
            built->set_variant(slots.level, false);
            t = std::move(built);
            return true;
        } catch (const geo_error& e) {
            append(e.what());
            append(" ");
        }
    }
    append("Failed to create parameterized transformation. ");
    return false;
}

// Goes over the list twice: once for the Helmert part, once for the offsets, factors and the two
// coefficient tables. Order matters for the tables, since dim must come before the coefficients.
bool wkt_reader::read_polynomial_transformation(const wkt_object& node_in, std::unique_ptr<transformation>& t)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::param_mt) || node.value_count() == 0 ||
        node.name_text() != keywords::polynomial_transformation) {
        append("Failed to create poly transformation. ");
        return false;
    }

    // The unnamed world unless an AREA says otherwise.
    area_of_use<double> area(-180.0, 180.0, -90.0, 90.0);
    int variant = polynomial_general;
    // The name of the area settles the variant, which later goes to both the coefficient lists and
    // the constructor.
    if (first_child(node, keywords::area) != nullptr) {
        read_area_of_use(node, area);
        if (str_equals_ex(area.name(), std::string(kIreland), true, false, false))
            variant = polynomial_osi_osni;
    }
    const parameter_list parameters = read_parameters(node);

    // The Helmert part sees every parameter, the polynomial ones included.
    helmert_slots slots;
    for (const parameter_entry& entry : parameters)
        read_matrix_value(entry, slots);

    vertex evaluation_point;
    unit_of_measure offset_unit;
    double source_factor = 1.0;
    double target_factor = 1.0;
    int n = 0;
    std::vector<double> table_a;
    std::vector<double> table_b;
    bool size_ok = true;
    for (const parameter_entry& entry : parameters) {
        const std::string& name = entry.name;
        if (name == keywords::x_offset || name == keywords::y_offset || name == keywords::z_offset) {
            const double value = to_double(entry.value);
            (name == keywords::x_offset ? evaluation_point.x
             : name == keywords::y_offset ? evaluation_point.y
                                          : evaluation_point.z) = value;
            if (entry.has_unit())
                offset_unit = entry.unit;
        } else if (name == keywords::factor || name == keywords::src_factor) {
            source_factor = to_double(entry.value);
        } else if (name == keywords::tgt_factor) {
            target_factor = to_double(entry.value);
        } else if (name == keywords::dim) {
            // The size comes from outside text: bounded before anything is
            // allocated.
            n = to_int(entry.value);
            // A size outside the range ends the loop and skips the build, so no table is allocated
            // for it.
            if (n < 0 || n > kMaxPolynomialTableSize) {
                size_ok = false;
                break;
            }
            // Coefficients absent from the list stay 0. Since the tables are cleared here, a
            // second dim drops the coefficients read before it.
            table_a.assign(static_cast<std::size_t>(n) * n, 0.0);
            table_b.assign(static_cast<std::size_t>(n) * n, 0.0);
        } else if (!name.empty() && (name.front() == 'a' || name.front() == 'b')) {
            std::vector<double>& table = name.front() == 'a' ? table_a : table_b;
            int i = 0;
            int j = 0;
            // A two-character name such as a0 keeps row and column at 0, the first element.
            if (name.size() != 2) {
                const auto u = name.find(keywords::u);
                // The search for v begins at u, so a v in front of it is not taken for the column
                // marker and the length v - u - 1 cannot go below zero.
                const auto v = name.find(keywords::v, u == std::string::npos ? 0 : u);
                if (u == std::string::npos || v == std::string::npos)
                    continue;  // not a coefficient name
                // With u and v as the markers, au1v2 gives row 1 and column 2.
                const std::string_view row(name.data() + u + 1, v - u - 1);
                const std::string_view column(name.data() + v + 1, name.size() - v - 1);
                const auto digits = [](std::string_view text) {
                    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
                };
                // Signs and blanks are turned away here, so the indices cannot be negative.
                if (!digits(row) || !digits(column))
                    continue;  // indices that are not numbers
                // More than two digits lie outside any table "dim" allows.
                i = row.size() > 2 ? kMaxPolynomialTableSize : to_int(row);
                j = column.size() > 2 ? kMaxPolynomialTableSize : to_int(column);
            }
            // Before a dim has been read n is 0, so a coefficient that comes too early is reported
            // and skipped like one outside the table.
            if (n == 0 || i >= n || j >= n) {
                append("Warning: unidentified parameter in poly list. ");
                continue;
            }
            // Storage is row by row: with n = 4, row 1 and column 2 land in element 1 * 4 + 2 = 6.
            table[static_cast<std::size_t>(i) * n + j] = to_double(entry.value);
        } else {
            append("Warning: unidentified parameter in poly list. ");
        }
    }

    if (size_ok) {
        try {
            // The convention is fixed to position vector here; no method name is consulted for it.
            const transformation_matrix helmert(slots.translation, slots.rotation, slots.scale_difference,
                                                slots.length_unit, slots.angle_unit, slots.scale_unit,
                                                kPositionVector, slots.form);
            const polynomial_coefficient_lists lists = library_polynomial_coefficients(variant, n, table_a, table_b);
            auto built = std::make_unique<transformation_polynomial>(variant, lists.a, lists.b, evaluation_point,
                                                                     source_factor, target_factor, area, &helmert);
            if (offset_unit.is_defined())
                built->set_length_unit(offset_unit);
            t = std::move(built);
            return true;
        } catch (const geo_error& e) {
            append(e.what());
            append(" ");
        }
    }
    append("Failed to create poly transformation. ");
    return false;
}

}  // namespace Zav::geo2::wkt
