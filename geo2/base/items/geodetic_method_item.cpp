// The shared fields of method definitions (transformations, projections,
// local grids): their text form, their "given" test and their comparison,
// written once for the three definitions that number them as parameters.
#include "foundation/text/string_conversion.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/parameter_item.h"

namespace Zav::geo2 {

namespace {

using field = method_text_field;

std::string factor_text(const unit_of_measure& unit) { return double_to_fixed_text(unit.factor(), 15); }

}  // namespace

// The unit cases write the unit members directly instead of calling set_length_unit and its
// siblings, so no completion runs here. A caller that sets only a factor and wants the catalogue
// unit must call complete_units() afterwards.
void geodetic_method_item::set_method_text(method_text_field f, const std::string& text)
{
    // Takes the authority by value, changes only its code and hands it back, so the authority's
    // name survives. Text without a number stores -1, which makes method_text_given answer false
    // for the code and for the name beside it.
    auto with_code = [&](authority a) {
        a.set_code(str_to_int(text, -1));
        return a;
    };
    switch (f) {
    case field::name: set_name(text); break;
    case field::status: set_status(str_to_int(text, 0)); break;
    case field::authority_name: set_authority_name(text); break;
    case field::authority_code: set_authority(with_code(get_authority())); break;
    case field::method_alias: method_.set_alias(text); break;
    case field::method_authority_name: method_.set_authority_name(text); break;
    case field::method_code: method_.set_authority(with_code(method_.get_authority())); break;
    case field::length_unit_name: length_unit_.set_name(text); break;
    case field::angle_unit_name: angle_unit_.set_name(text); break;
    case field::scale_unit_name: scale_unit_.set_name(text); break;
    // The unit itself ignores a factor at or below its threshold.
    case field::length_unit_factor: length_unit_.set_factor(parameter_text_number(text, 1.0)); break;
    // Text without a number passes 1.0 on, so it replaces an earlier factor rather than keeping
    // it.
    case field::angle_unit_factor: angle_unit_.set_factor(parameter_text_number(text, 1.0)); break;
    case field::scale_unit_factor: scale_unit_.set_factor(parameter_text_number(text, 1.0)); break;
    }
}

// The counterpart of set_method_text: an unset code comes out as "-1" and is read back as -1. A
// new enumerator needs a case in both switches and in method_text_given.
std::string geodetic_method_item::method_text(method_text_field f) const
{
    switch (f) {
    case field::name: return name();
    case field::status: return int_to_text(status());
    case field::authority_name: return authority_name();
    case field::authority_code: return int_to_text(authority_code());
    case field::method_alias: return method_.alias();
    case field::method_authority_name: return method_.authority_name();
    case field::method_code: return int_to_text(method_.authority_code());
    case field::length_unit_name: return length_unit_.name();
    case field::angle_unit_name: return angle_unit_.name();
    case field::scale_unit_name: return scale_unit_.name();
    case field::length_unit_factor: return factor_text(length_unit_);
    case field::angle_unit_factor: return factor_text(angle_unit_);
    case field::scale_unit_factor: return factor_text(scale_unit_);
    }
    // Reached only by a value outside the enumerators, because each of them returns above.
    return {};
}

std::optional<bool> geodetic_method_item::method_text_given(method_text_field f) const
{
    switch (f) {
    case field::name:
    case field::status: return std::nullopt;
    case field::authority_name:
    // Name and code answer together: a code of 0 with a name counts as given, while a code without
    // a name does not, whichever of the two fields is asked about.
    case field::authority_code: return authority_code() >= 0 && !authority_name().empty();
    case field::method_alias:
    case field::method_authority_name:
    case field::method_code:
        // method_name_field() is virtual, so the definition decides which text must be non-empty.
        // With the default, a method with a valid code but an empty alias is not given, even if
        // its authority has a name. An override should return a field that holds a name;
        // method_code would only test the code's own text.
        return method_.authority_code() >= 0 && !method_text(method_name_field()).empty();
    case field::length_unit_name:
    case field::length_unit_factor: return length_unit_.is_defined();
    case field::angle_unit_name:
    case field::angle_unit_factor: return angle_unit_.is_defined();
    case field::scale_unit_name:
    case field::scale_unit_factor: return scale_unit_.is_defined();
    }
    return std::nullopt;
}

bool same_method_fields(const geodetic_method_item& a, const geodetic_method_item& b) noexcept
{
    // The casts select the operator== of the method_item and area_item bases. method_units_item
    // has no such operator, so its three units are compared one by one, and a unit added there
    // must be added here as well. The status integers come first, so items that differ in status
    // are told apart without comparing strings. Since the function is noexcept, an exception from
    // any of these comparisons would end the program.
    return a.status() == b.status() && a.name() == b.name() && a.authority_code() == b.authority_code() &&
           a.authority_name() == b.authority_name() &&
           static_cast<const method_item&>(a) == static_cast<const method_item&>(b) &&
           a.length_unit() == b.length_unit() && a.angle_unit() == b.angle_unit() &&
           a.scale_unit() == b.scale_unit() && static_cast<const area_item&>(a) == static_cast<const area_item&>(b);
}

}  // namespace Zav::geo2
