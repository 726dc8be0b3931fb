// The WKT writer's datum transformations: TOWGS84, the Helmert-family,
// time-dependent, polynomial, geographic-offset, Molodensky, Norway offshore
// and grid PARAM_MTs (with CONCAT_MT for grid shifts between projections),
// and the TRANSFORM node of a transformation definition.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/models/model_keys.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/wkt/polynomial_coefficients.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/operations/norway_offshore_operation.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_geographic.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/operations/transformation_polynomial.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2::wkt {

namespace {

using tid = transformation_parameter_id_t;

// Radians in one second of arc. Dividing an angle unit's factor by it gives seconds per unit, so
// degrees yield 3600 and radians about 206264.8.
constexpr double kArcSecond = 4.84813681109536e-06;
constexpr double kPartPerMillion = 1e-6;
constexpr int kNorwayMethodCode = 9620;
constexpr int kNadconMethodCode = 9613;
constexpr int kNtv2MethodCode = 9615;
constexpr int kTimeDependentPositionVectorCode = 1053;
constexpr int kTimeDependentCoordinateFrameCode = 1056;
constexpr std::string_view kNadconFormat = "nadcon";
constexpr std::string_view kNtv2Format = "ntv2";
constexpr std::string_view kTimeDependentName = "time_dep";

// The tolerance is absolute. Callers also pass sums of squares, and there a vector counts as zero
// when its length is at most the square root of kNegligible. A NaN fails the comparison and so
// counts as non-zero.
bool is_zero(double x) { return std::fabs(x) <= kNegligible; }

// The quoted method name goes in first because the callers append their parameters, accuracy and
// authority behind it.
wkt_object param_mt(std::string_view method)
{
    wkt_object node;
    node.set_keyword(std::string(keywords::param_mt));
    node.add_quoted_value(std::string(method));
    return node;
}

// Changes the letters a to z and leaves digits and other bytes alone, so the result does not
// depend on the process locale: "ntv2" becomes "NTV2".
std::string ascii_upper_case(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

/// The Helmert method names and codes by stored EPSG method code.
struct helmert_method {
    std::string_view name;
    // When set, write_helmert leaves out the rotations and the scale difference.
    bool translations_only;
    // When set, write_helmert puts the evaluation point ahead of the translations.
    bool evaluation_point;
};

// Returns false for a code outside the table and leaves `out` untouched, so the caller must not
// read it then. Each case group lists the codes that share one WKT method name, and these match
// the codes write_helmert picks when no authority is stored.
bool helmert_method_of(std::int32_t code, helmert_method& out)
{
    switch (code) {
    case 1031:
    case 9603:
        out = {keywords::geocentric_translation, true, false};
        return true;
    case 1032:
    case 9607:
        out = {keywords::coordinate_frame, false, false};
        return true;
    case 1033:
    case 9606:
        out = {keywords::position_vector, false, false};
        return true;
    // These four codes share one name although their rotation conventions differ: write_helmert
    // uses 1061 and 1063 for position vector, 1034 and 9636 for the opposite sign. The AUTHORITY
    // node is therefore what tells them apart.
    case 1034:
    case 1061:
    case 1063:
    case 9636:
        out = {keywords::molodensky_badekas, false, true};
        return true;
    default:
        return false;
    }
}

// Accuracy is optional. The writers test this first so that an unset accuracy is left out of the
// node instead of appearing as a number.
bool accuracy_set(const transformation& t) { return t.is_parameter_set(tid::accuracy); }

/// The accuracy is held in metres, so it is written in metres whatever the
/// method's linear unit.
const unit_of_measure& accuracy_unit()
{
    // A function-local static, so the returned reference stays valid after the call and the unit
    // is built on first use.
    static const unit_of_measure metre = unit_of_measure::metre();
    return metre;
}

}  // namespace

// ---- Dispatch ----------------------------------------------------------------------------

bool wkt_writer::write_transformation(const transformation* t, bool towgs84_mode, wkt_object& node)
{
    // Cleared before the null test, so a null or unsupported transformation leaves the caller with
    // an empty node and not with old content.
    node.clear();
    if (t == nullptr)
        return false;
    // The type number selects the branch and a dynamic_cast then confirms the class, so an object
    // whose type number and class disagree is refused instead of being read as the wrong kind.
    switch (t->transformation_type()) {
    case 0:
        node = param_mt(keywords::null_method);
        return true;
    case 1: {
        // The time-dependent class derives from the plain matrix, so it is
        // asked for first.
        if (const auto* epoch = dynamic_cast<const transformation_matrix_epoch*>(t))
            return write_time_dependent_helmert(epoch, node);
        const auto* matrix = dynamic_cast<const transformation_matrix*>(t);
        if (matrix == nullptr)
            return false;
        // TOWGS84 has no evaluation point: a Molodensky-Badekas written there
        // would rotate about the geocentre instead.
        const vertex& c = matrix->evaluation_point();
        // The squared distance from the geocentre: (0, 0, 0) gives 0 and allows TOWGS84, while (3,
        // 4, 0) gives 25 and forces the PARAM_MT form.
        const bool has_evaluation_point = !is_zero(c.x * c.x + c.y * c.y + c.z * c.z);
        // TOWGS84 mode is a request, not a guarantee. A matrix with an evaluation point falls
        // through to write_helmert, and the time-dependent class has already returned above, so
        // callers must be ready for a PARAM_MT.
        if (towgs84_mode && !has_evaluation_point)
            return write_towgs84(*matrix, node);
        return write_helmert(matrix, node, false, false);
    }
    case 2: {
        const auto* grid = dynamic_cast<const transformation_grid*>(t);
        // The grid pointer is tested here because the format lookup below dereferences it.
        if (grid == nullptr || grid->get_shift_grid() == nullptr)
            return false;
        // The NADCON and NTv2 forms carry no projections.
        if (grid->source_projection() != nullptr)
            return write_grid_transformation(*grid, node);
        // The two format constants are lower case and the comparison is exact. A format matching
        // neither takes the general grid form, which names its format in a parameter.
        const std::string format = grid_format_name(grid->get_shift_grid()->grid_format());
        if (format == kNadconFormat)
            return write_nadcon(*grid, node);
        if (format == kNtv2Format)
            return write_ntv2(*grid, node);
        return write_grid_transformation(*grid, node);
    }
    case 3: {
        const auto* polynomial = dynamic_cast<const transformation_polynomial*>(t);
        return polynomial != nullptr && write_polynomial(*polynomial, node);
    }
    case 4:
        return dynamic_cast<const transformation_geographic*>(t) != nullptr && write_geographic_offsets(*t, node);
    default:
        // Reached for every type number outside 0 to 4. The cast lets the Norway offshore class
        // through and turns other classes into a false result.
        return dynamic_cast<const norway_offshore_transformation*>(t) != nullptr && write_norway(*t, node);
    }
}

std::string wkt_writer::transformation_to_string(const transformation* t, bool towgs84_mode)
{
    return node_text([&](wkt_object& node) { return write_transformation(t, towgs84_mode, node); });
}

// ---- TOWGS84 and the Helmert PARAM_MTs ------------------------------------------------

bool wkt_writer::write_towgs84(const transformation_matrix& t, wkt_object& node) const
{
    // The seven TOWGS84 values carry no unit of their own, so each is converted to a fixed one.
    // Lengths become metres: with a unit factor of 0.3048, a translation of 100 is written as
    // 30.48.
    const double length = t.length_unit().factor() / 1.0;
    // Rotations become seconds of arc: with degrees the multiplier is 3600, so a rotation of 0.001
    // is written as 3.6.
    const double angle = t.angle_unit().factor() / kArcSecond;
    // Scale becomes parts per million. A unit factor of 1e-6 leaves the number as it is, while a
    // factor of 1 turns 0.0000012 into 1.2.
    double ppm = t.scale_difference() * (t.scale_unit().factor() / kPartPerMillion);
    // A residue within the tolerance, negative zero included, becomes a plain 0 in the text.
    if (is_zero(ppm))
        ppm = 0;
    // TOWGS84 always carries the position vector convention.
    const double sign = t.convention() == 0 ? -1.0 : 1.0;
    node.clear();
    node.set_keyword(std::string(keywords::towgs84));
    const vertex& tr = t.translation();
    const vertex& r = t.rotation();
    // The order is fixed, since the values are told apart by position alone. The sign applies to
    // the rotations only; translations and scale mean the same in both conventions. With
    // convention 0, a rotation of 2 seconds about x is written as -2.
    for (double x : {tr.x * length, tr.y * length, tr.z * length, sign * r.x * angle, sign * r.y * angle,
                     sign * r.z * angle, ppm})
        node.add_plain_value(balanced(x));
    return true;
}

// Works in two ways. With parameters_only it appends bare parameters to the caller's node, as
// write_polynomial needs, and adds no method name, accuracy or authority. Otherwise it settles the
// method first, builds a complete PARAM_MT in a local node and replaces the caller's node at the
// end, so a refusal leaves that node unchanged.
bool wkt_writer::write_helmert(const transformation_matrix* t, wkt_object& node, bool parameters_only,
                               bool geocentric_codes) const
{
    if (t == nullptr)
        return false;
    const unit_of_measure& length = t->length_unit();
    const unit_of_measure& angle = t->angle_unit();
    const unit_of_measure& scale = t->scale_unit();
    const vertex& tr = t->translation();
    const vertex& c = t->evaluation_point();
    // A copy, unlike the references around it, because the parameters-only branch may reverse its
    // signs and must not alter the transformation.
    vertex r = t->rotation();

    // A bare parameter list has no method name or code to state the rotation convention, so the
    // rotations are turned to the position vector sense: (1, -2, 3) under convention 0 is written
    // as (-1, 2, -3). The full form keeps the stored signs, because its method tells the reader
    // how to take them.
    if (parameters_only) {
        if (t->convention() == 0)
            r = {-r.x, -r.y, -r.z};
        // Only forms 1 and 2 are named in the text. Any other form is written without a matrix
        // parameter.
        if (t->form() == 1)
            add_text_parameter(keywords::matrix, std::string(keywords::helmert_ra), node);
        else if (t->form() == 2)
            add_text_parameter(keywords::matrix, std::string(keywords::variant_rc), node);
        add_unit_parameter(keywords::dx, tr.x, length, node);
        add_unit_parameter(keywords::dy, tr.y, length, node);
        add_unit_parameter(keywords::dz, tr.z, length, node);
        add_unit_parameter(keywords::ex, r.x, angle, node);
        add_unit_parameter(keywords::ey, r.y, angle, node);
        add_unit_parameter(keywords::ez, r.z, angle, node);
        add_unit_parameter(keywords::ppm, t->scale_difference(), scale, node);
        return true;
    }

    helmert_method method;
    authority method_authority = t->method_item::get_method_authority();
    // A stored authority with a name and a code of zero or more outranks the parameter values: it
    // decides the method name, which parameters appear and the AUTHORITY node. A code that
    // helmert_method_of does not know makes the call fail, since no matching name could be
    // written.
    if (method_authority.code() >= 0 && !method_authority.name().empty()) {
        if (!helmert_method_of(method_authority.code(), method))
            return false;
    } else {
        // With no usable authority, the method is worked out from the values themselves, again
        // using squared lengths for both vectors.
        const bool no_point = is_zero(c.x * c.x + c.y * c.y + c.z * c.z);
        const bool no_rotation = is_zero(r.x * r.x + r.y * r.y + r.z * r.z);
        int code = 0;
        // The scale has to be negligible too, because the translation method writes neither
        // rotations nor scale and a real value would be lost. Translations of (10, 20, 30) with
        // everything else zero give code 9603, or 1031 when geocentric codes are asked for.
        if (no_point && no_rotation && is_zero(t->scale_difference())) {
            method = {keywords::geocentric_translation, true, false};
            code = geocentric_codes ? 1031 : 9603;
        } else if (!no_point) {
            // The convention decides the code, so a position-vector object
            // reads back as position vector.
            method = {keywords::molodensky_badekas, false, true};
            // Position vector gives 1061 or 1063, the other convention 1034 or 9636; the first of
            // each pair is the geocentric code. The evaluation point has to be tested before the
            // convention, or such a matrix would be written as a plain seven-parameter method and
            // lose its point.
            code = t->convention() == 1 ? (geocentric_codes ? 1061 : 1063) : (geocentric_codes ? 1034 : 9636);
        } else if (t->convention() == 1) {
            method = {keywords::position_vector, false, false};
            code = geocentric_codes ? 1033 : 9606;
        } else {
            method = {keywords::coordinate_frame, false, false};
            code = geocentric_codes ? 1032 : 9607;
        }
        method_authority = authority(std::string(keywords::epsg), code);
    }

    // From here on nothing fails. The parameters go into a local node that is moved to the caller
    // once it is complete.
    wkt_object out = param_mt(method.name);
    if (t->form() == 1)
        add_text_parameter(keywords::matrix, std::string(keywords::helmert_ra), out);
    else if (t->form() == 2)
        add_text_parameter(keywords::matrix, std::string(keywords::variant_rc), out);
    if (method.evaluation_point) {
        add_unit_parameter(keywords::cx, c.x, length, out);
        add_unit_parameter(keywords::cy, c.y, length, out);
        add_unit_parameter(keywords::cz, c.z, length, out);
    }
    add_unit_parameter(keywords::dx, tr.x, length, out);
    add_unit_parameter(keywords::dy, tr.y, length, out);
    add_unit_parameter(keywords::dz, tr.z, length, out);
    // A geocentric translation has no rotation or scale parameters, so the four are left out
    // altogether rather than written as zeros.
    if (!method.translations_only) {
        add_unit_parameter(keywords::ex, r.x, angle, out);
        add_unit_parameter(keywords::ey, r.y, angle, out);
        add_unit_parameter(keywords::ez, r.z, angle, out);
        add_unit_parameter(keywords::ppm, t->scale_difference(), scale, out);
    }
    if (accuracy_set(*t))
        add_accuracy_parameter(t->accuracy(), accuracy_unit(), out);
    add_authority(method_authority, out);
    node = std::move(out);
    return true;
}

std::string wkt_writer::helmert_to_string(const transformation_matrix* t) const
{
    return node_text([&](wkt_object& node) { return write_helmert(t, node, false, false); });
}

// Writes the seven values at the reference epoch, their seven rates and then the epochs. It also
// records the epoch in the writer's own metadata, which is why this method and
// write_transformation are not const.
bool wkt_writer::write_time_dependent_helmert(const transformation_matrix_epoch* t, wkt_object& node)
{
    if (t == nullptr)
        return false;
    const bool position_vector = t->convention() == 1;
    wkt_object out = param_mt(position_vector ? keywords::time_dependent_position_vector
                                              : keywords::time_dependent_coordinate_frame);
    const unit_of_measure& length = t->length_unit();
    const unit_of_measure& angle = t->angle_unit();
    const unit_of_measure& scale = t->scale_unit();
    // The reference values are read, not translation() and rotation(), because the rates written
    // below describe the change away from the reference epoch.
    const vertex& tr = t->reference_translation();
    const vertex& r = t->reference_rotation();
    add_unit_parameter(keywords::dx, tr.x, length, out);
    add_unit_parameter(keywords::dy, tr.y, length, out);
    add_unit_parameter(keywords::dz, tr.z, length, out);
    add_unit_parameter(keywords::ex, r.x, angle, out);
    add_unit_parameter(keywords::ey, r.y, angle, out);
    add_unit_parameter(keywords::ez, r.z, angle, out);
    add_unit_parameter(keywords::ppm, t->reference_scale_difference(), scale, out);
    const vertex& tr_rate = t->translation_rate();
    const vertex& r_rate = t->rotation_rate();
    // Each rate is passed with the same unit as the parameter it belongs to, so a value and its
    // rate stay comparable.
    add_rate_parameter(keywords::rate_dx, tr_rate.x, length, out);
    add_rate_parameter(keywords::rate_dy, tr_rate.y, length, out);
    add_rate_parameter(keywords::rate_dz, tr_rate.z, length, out);
    add_rate_parameter(keywords::rate_ex, r_rate.x, angle, out);
    add_rate_parameter(keywords::rate_ey, r_rate.y, angle, out);
    add_rate_parameter(keywords::rate_ez, r_rate.z, angle, out);
    add_rate_parameter(keywords::rate_ppm, t->scale_difference_rate(), scale, out);

    const int mode = t->epoch_mode();
    const unit_of_measure year = unit_of_measure::year();
    // The reference epoch parameter is present in every mode, and mode 0 writes it as 0. The
    // coordinate epoch follows in modes 1 and 3 only: mode 3 with epochs 2010 and 2020.5 writes
    // both, while mode 2 writes just 2010.
    add_unit_parameter(keywords::t_0, mode == 0 ? 0.0 : t->reference_epoch(), year, out);
    if (mode == 1 || mode == 3)
        add_unit_parameter(keywords::t_trans, t->coordinate_epoch(), year, out);

    // The epoch marks the survey set's metadata as present.
    metadata.t = mode == 0 ? 0.0 : t->epoch_of_use();
    // The name is filled in only when it is empty, so one set earlier is kept. The metadata is a
    // member and outlasts this call, so text written later by the same writer sees these values.
    if (metadata.name.empty())
        metadata.name = std::string(kTimeDependentName);

    if (accuracy_set(*t))
        add_accuracy_parameter(t->accuracy(), accuracy_unit(), out);
    authority method_authority = t->method_item::get_method_authority();
    // A negative code means that no method is stored. The EPSG code is then taken from the
    // convention, the same test that chose the method name above, so the two agree.
    if (method_authority.code() < 0)
        method_authority = authority(std::string(keywords::epsg), position_vector ? kTimeDependentPositionVectorCode
                                                                                  : kTimeDependentCoordinateFrameCode);
    add_authority(method_authority, out);
    node = std::move(out);
    return true;
}

std::string wkt_writer::time_dependent_helmert_to_string(const transformation_matrix_epoch* t)
{
    return node_text([&](wkt_object& node) { return write_time_dependent_helmert(t, node); });
}

// ---- Polynomial ------------------------------------------------------------------------

bool wkt_writer::write_polynomial(const transformation_polynomial& t, wkt_object& node) const
{
    // Everything is collected in a local node, so a polynomial without usable coefficients leaves
    // the caller's node as it was.
    wkt_object out = param_mt(keywords::polynomial_transformation);
    // The height part is optional. The cast gives null both for a missing height transformation
    // and for one that is not a matrix, and then no Helmert parameters are written. Otherwise they
    // are added in parameters-only form, with rotations in the position vector sense.
    if (const auto* helmert = dynamic_cast<const transformation_matrix*>(t.height_transformation()))
        write_helmert(helmert, out, true, false);
    if (!write_polynomial_parameters(&t, out))
        return false;
    wkt_object area;
    // The area is optional as well: when write_area declines, the node goes without one and the
    // method still succeeds.
    if (write_area(t.area(), area))
        out.add_child(area);
    if (accuracy_set(t))
        add_accuracy_parameter(t.accuracy(), accuracy_unit(), out);
    add_authority(t.get_method_authority(), out);
    node = std::move(out);
    return true;
}

// Appends to the parent without clearing it, so write_polynomial can place these parameters behind
// the height part. Both failure tests come before the first append, so a false result leaves the
// parent unchanged.
bool wkt_writer::write_polynomial_parameters(const transformation_polynomial* t, wkt_object& parent) const
{
    if (t == nullptr)
        return false;
    // The library keeps its own coefficient order; WKT has square tables.
    const polynomial_coefficient_tables tables =
        wkt_polynomial_coefficients(t->variant(), t->degree(), t->coefficients_a(), t->coefficients_b());
    // A table size of zero or less means there are no coefficients to write for this variant and
    // degree.
    if (tables.n <= 0)
        return false;
    const vertex& offset = t->evaluation_point();
    const unit_of_measure degree = unit_of_measure::degree();
    const unit_of_measure metre = unit_of_measure::metre();
    // Each offset is tested separately and left out when negligible. The horizontal two are in
    // degrees and the third is in metres.
    if (!is_zero(offset.x))
        add_unit_parameter(keywords::x_offset, offset.x, degree, parent);
    if (!is_zero(offset.y))
        add_unit_parameter(keywords::y_offset, offset.y, degree, parent);
    if (!is_zero(offset.z))
        add_unit_parameter(keywords::z_offset, offset.z, metre, parent);
    add_number_parameter(keywords::src_factor, t->source_scale(), parent);
    add_number_parameter(keywords::tgt_factor, t->target_scale(), parent);
    // This is the side of the square tables, not the polynomial degree: a size of 4 means
    // exponents 0 to 3 on each axis and 16 coefficients in each table.
    add_number_parameter(keywords::dim, tables.n, parent);
    const int n = tables.n;
    // The whole A table is written before the B table. The pairs hold pointers, so the tables are
    // not copied.
    for (const auto& [prefix, table] : {std::pair{keywords::coefficients_a, &tables.a},
                                        std::pair{keywords::coefficients_b, &tables.b}}) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                std::string name(prefix);
                // The constant term has the short name, the prefix and a 0. Any other term carries
                // both exponents: i = 1 and j = 2 give the prefix, the u keyword, 1, the v keyword
                // and 2.
                if (i == 0 && j == 0)
                    name += '0';
                else
                    name += std::string(keywords::u) + std::to_string(i) + std::string(keywords::v) +
                            std::to_string(j);
                // The tables are stored row by row, so with n = 4 the term i = 1, j = 2 is element
                // 6. Zero coefficients are written too, which gives n times n parameters for each
                // table.
                add_number_parameter(name, (*table)[static_cast<std::size_t>(i) * n + j], parent);
            }
        }
    }
    return true;
}

std::string wkt_writer::polynomial_parameters_to_string(const transformation_polynomial* t) const
{
    return node_text([&](wkt_object& node) { return write_polynomial_parameters(t, node); });
}

// ---- Geographic offsets, Molodensky, Norway offshore -------------------------------------

bool wkt_writer::write_geographic_offsets(const transformation& t, wkt_object& node) const
{
    const unit_of_measure length = choose_unit(t.length_unit(), unit_of_measure::metre());
    const unit_of_measure angle = choose_unit(t.angle_unit(), unit_of_measure::degree());
    const vertex& o = t.offsets();
    std::string_view name;
    switch (t.variant()) {
    case 0:
        // The height offset alone decides between the 2D and 3D names. The dz parameter is written
        // in both cases, and under the 2D name its value is negligible.
        name = is_zero(o.z) ? keywords::geographic_offset_2d : keywords::geographic_offset_3d;
        break;
    case 1:
        name = keywords::standard_molodensky;
        break;
    case 2:
        name = keywords::abridged_molodensky;
        break;
    case 3:
        name = keywords::iterative_molodensky;
        break;
    default:
        return false;
    }
    // The offsets are held in radians and metres whatever the method units
    // say, so they are expressed in the units the node names.
    const double per_angle = 1.0 / angle.factor();
    // Dividing by the unit factor undoes the storage in metres: 3.048 m with a factor of 0.3048 is
    // written as 10. In the same way 0.00001 radians comes out as about 0.000573 degrees.
    const double per_length = 1.0 / length.factor();
    wkt_object out = param_mt(name);
    // Variant 0 shifts longitude and latitude, so x and y are angles there. The Molodensky
    // variants shift the geocentre, so x and y are lengths. The third value is a length in both.
    if (t.variant() == 0) {
        add_unit_parameter(keywords::ex, o.x * per_angle, angle, out);
        add_unit_parameter(keywords::ey, o.y * per_angle, angle, out);
    } else {
        add_unit_parameter(keywords::dx, o.x * per_length, length, out);
        add_unit_parameter(keywords::dy, o.y * per_length, length, out);
    }
    add_unit_parameter(keywords::dz, o.z * per_length, length, out);
    if (accuracy_set(t))
        add_accuracy_parameter(t.accuracy(), accuracy_unit(), out);
    // The code comes from the transformation's epsg_code(), not from a stored method authority as
    // in the Helmert and grid writers.
    add_authority(authority(std::string(keywords::epsg), t.epsg_code()), out);
    node = std::move(out);
    return true;
}

bool wkt_writer::write_norway(const transformation& t, wkt_object& node) const
{
    wkt_object out = param_mt(keywords::norway_offshore_interpolation);
    // The variant is the one setting this method has here, so no units or shift values are
    // written.
    add_number_parameter(keywords::option, t.variant(), out);
    if (accuracy_set(t))
        add_accuracy_parameter(t.accuracy(), accuracy_unit(), out);
    add_authority(authority(std::string(keywords::epsg), kNorwayMethodCode), out);
    node = std::move(out);
    return true;
}

// ---- Grids ---------------------------------------------------------------------------------

bool wkt_writer::write_shift_grid(const shift_grid& grid, wkt_object& node) const
{
    // The low four bits hold the kind and higher bits are ignored, so a value of 0x12 counts as 2,
    // geographic. The kind also decides below how the difference files are named.
    const int kind = grid.coordinate_kind() & 0xF;
    std::string_view coordinates;
    if (kind == 2)
        coordinates = keywords::geographic;
    else if (kind == 4)
        coordinates = keywords::topocentric;
    else
        return false;
    // An interpolation with no WKT name is refused before any node is built, so the caller's node
    // keeps its content.
    std::string_view interpolation;
    if (grid.interpolation() == 0)
        interpolation = keywords::bilinear;
    else if (grid.interpolation() == 1)
        interpolation = keywords::spline;
    else
        return false;

    wkt_object out = param_mt(keywords::grid_shift);
    add_text_parameter(keywords::coordinates, std::string(coordinates), out);
    add_text_parameter(keywords::interpolation_method, std::string(interpolation), out);
    add_text_parameter(keywords::file_format, grid_format_name(grid.grid_format()), out);
    // The factors are in x, y, z order. One equal to 1 within the tolerance changes nothing and is
    // left out.
    const auto& scales = grid.scales();
    if (!is_zero(scales[0] - 1.0))
        add_number_parameter(keywords::x_factor, scales[0], out);
    if (!is_zero(scales[1] - 1.0))
        add_number_parameter(keywords::y_factor, scales[1], out);
    if (!is_zero(scales[2] - 1.0))
        add_number_parameter(keywords::z_factor, scales[2], out);
    // The x file decides the branch: when it is present, both difference files are named and a
    // height file is ignored. The x file holds eastings or longitudes and the y file northings or
    // latitudes. A grid with neither an x file nor a height file cannot be described and is
    // refused.
    if (!grid.x_file().empty()) {
        if (kind == 4) {
            add_text_parameter(keywords::easting_difference_file, grid.x_file(), out);
            add_text_parameter(keywords::northing_difference_file, grid.y_file(), out);
        } else {
            add_text_parameter(keywords::longitude_difference_file, grid.x_file(), out);
            add_text_parameter(keywords::latitude_difference_file, grid.y_file(), out);
        }
    } else if (!grid.height_file().empty()) {
        add_text_parameter(keywords::geoid_model_file, grid.height_file(), out);
    } else {
        return false;
    }
    node = std::move(out);
    return true;
}

std::string wkt_writer::shift_grid_to_string(const shift_grid& grid) const
{
    return node_text([&](wkt_object& node) { return write_shift_grid(grid, node); });
}

namespace {

/// The stored method authority when it would be written, else EPSG `code`.
authority grid_method_authority(const transformation_grid& t, int code)
{
    authority stored = t.method_item::get_method_authority();
    // The code has to be above zero here, so a stored code of 0 also falls back to the EPSG code
    // the caller supplies.
    if (stored.code() > 0 && !stored.name().empty())
        return stored;
    return authority(std::string(keywords::epsg), code);
}

}  // namespace

bool wkt_writer::write_nadcon(const transformation_grid& t, wkt_object& node) const
{
    const shift_grid* grid = t.get_shift_grid();
    // The format is tested again although write_transformation has already chosen by it, because
    // nadcon_to_string comes here directly.
    if (grid == nullptr || grid_format_name(grid->grid_format()) != kNadconFormat)
        return false;
    wkt_object out = param_mt(ascii_upper_case(kNadconFormat));
    // The latitude file goes first and is the grid's y file; the longitude file is its x file.
    // This is the same pairing as in write_shift_grid.
    add_text_parameter(keywords::latitude_difference_file, grid->y_file(), out);
    add_text_parameter(keywords::longitude_difference_file, grid->x_file(), out);
    if (accuracy_set(t))
        add_accuracy_parameter(t.accuracy(), accuracy_unit(), out);
    add_authority(grid_method_authority(t, kNadconMethodCode), out);
    node = std::move(out);
    return true;
}

std::string wkt_writer::nadcon_to_string(const transformation_grid& t) const
{
    return node_text([&](wkt_object& node) { return write_nadcon(t, node); });
}

bool wkt_writer::write_ntv2(const transformation_grid& t, wkt_object& node) const
{
    const shift_grid* grid = t.get_shift_grid();
    if (grid == nullptr || grid_format_name(grid->grid_format()) != kNtv2Format)
        return false;
    wkt_object out = param_mt(ascii_upper_case(kNtv2Format));
    // An NTv2 file holds both shifts, so one parameter names it and the grid's y file is not read.
    add_text_parameter(keywords::latitude_and_longitude_difference_file, grid->x_file(), out);
    if (accuracy_set(t))
        add_accuracy_parameter(t.accuracy(), accuracy_unit(), out);
    add_authority(grid_method_authority(t, kNtv2MethodCode), out);
    node = std::move(out);
    return true;
}

std::string wkt_writer::ntv2_to_string(const transformation_grid& t) const
{
    return node_text([&](wkt_object& node) { return write_ntv2(t, node); });
}

// Used for both ends of a grid shift between projections, with the keyword telling the forward
// projection from the inverse one. The node is cleared first, so the caller can reuse one child
// node for several parts.
void wkt_writer::write_grid_projection(const map_projection& p, std::string_view keyword, const std::string& name,
                                       wkt_object& node) const
{
    node.clear();
    node.set_keyword(std::string(keyword));
    node.add_quoted_value(name);
    write_projection(&p, node, false);
    // The axes in the ellipsoid's own unit, which the UNIT child names.
    const datum_ellipsoid& e = p.ellipsoid();
    const unit_of_measure& unit = e.unit();
    // Guards the divisions below: a unit factor at or under the threshold is replaced by 1 and the
    // axes are written undivided. With a factor of 0.3048, an axis of 6378137 m becomes about
    // 20925646.33.
    const double factor = unit.factor() > kFactorThreshold ? unit.factor() : 1.0;
    add_unit_parameter(keywords::semi_major, e.semi_major_axis() / factor, unit, node);
    add_unit_parameter(keywords::semi_minor, e.semi_minor_axis() / factor, unit, node);
}

// Gives two shapes. Without a source projection, the node gets no keyword and just holds the grid
// PARAM_MT as its child. With one, it becomes a CONCAT_MT whose children follow the order of
// calculation: project with the source, shift in the grid, then go back through the inverse of the
// target.
bool wkt_writer::write_grid_transformation(const transformation_grid& t, wkt_object& node) const
{
    node.clear();
    const shift_grid* grid = t.get_shift_grid();
    if (grid == nullptr)
        return false;
    const map_projection* source = t.source_projection();
    const map_projection* target = t.target_projection();
    wkt_object child;
    if (source != nullptr) {
        node.set_keyword(std::string(keywords::concat_mt));
        // The method name is preferred, and the transform's own name is used when it is empty. The
        // casts and qualified calls select which base class's name is meant.
        write_grid_projection(*source, keywords::param_mt, source->method_item::method_name().empty()
                                                               ? static_cast<const transform&>(*source).name()
                                                               : source->method_item::method_name(),
                              child);
        node.add_child(child);
    }
    // The accuracy and authority belong to the grid step, so they go inside its PARAM_MT and not
    // on the enclosing node.
    if (write_shift_grid(*grid, child)) {
        if (accuracy_set(t))
            add_accuracy_parameter(t.accuracy(), accuracy_unit(), child);
        add_authority(t.get_method_authority(), child);
        node.add_child(child);
    }
    // Without a source projection the grid is the sole content, so the result is true exactly when
    // write_shift_grid succeeded.
    if (source == nullptr)
        return !node.children().empty();
    if (target != nullptr) {
        // For the target, the item's own name comes first and the transform's name is the
        // fallback.
        const std::string& stored = static_cast<const named_item&>(*target).name();
        write_grid_projection(*target, keywords::inverse_mt, stored.empty() ? static_cast<const transform&>(*target).name() : stored,
                              child);
        node.add_child(child);
    }
    // The reader takes the projections' linear unit from here.
    add_unit(source->length_unit(), node);
    return true;
}

std::string wkt_writer::grid_transformation_to_string(const transformation_grid& t) const
{
    return node_text([&](wkt_object& node) { return write_grid_transformation(t, node); });
}

// ---- TRANSFORM -----------------------------------------------------------------------------

bool wkt_writer::write_transformation_definition(coordinate_manager& manager,
                                                 const transformation_definition& definition, wkt_object& node)
{
    node.clear();
    // The transformation is written before the node receives anything, so an unsupported one ends
    // the call with the node still empty. TOWGS84 mode is off because TRANSFORM holds a math
    // transform as a child.
    wkt_object math;
    if (!write_transformation(definition.get_transformation(), false, math))
        return false;
    // The datums are looked up by name in the manager, so both must be known there. If either is
    // not, the definition is refused.
    geodetic_datum* source = manager.find_geodetic_datum(definition.source_datum().name());
    geodetic_datum* target = manager.find_geodetic_datum(definition.target_datum().name());
    if (source == nullptr || target == nullptr)
        return false;
    node.set_keyword(std::string(keywords::transform));
    node.add_quoted_value(definition.name());
    wkt_object geogcs;
    // The source system is added before the target, and this order gives the direction of the
    // transformation. One node serves for both in turn.
    write_geographic_crs(*source, nullptr, geogcs, true);
    node.add_child(geogcs);
    write_geographic_crs(*target, nullptr, geogcs, true);
    node.add_child(geogcs);
    node.add_child(math);
    add_authority(definition.get_authority(), node);
    return true;
}

std::string wkt_writer::transformation_definition_to_string(coordinate_manager& manager,
                                                            const transformation_definition& definition)
{
    return node_text([&](wkt_object& node) { return write_transformation_definition(manager, definition, node); });
}

}  // namespace Zav::geo2::wkt
