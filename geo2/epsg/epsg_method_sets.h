// The process-wide sets of EPSG transformation method codes and the CRS kind
// texts of the dataset. They are constants with their final contents, so no
// accessor writes process-wide state and any thread may read them.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>

namespace Zav::geo2 {

/// Grid-based transformation methods (NADCON, NTv1, NTv2).
inline const std::set<std::int64_t> grid_methods{9613, 9614, 9615};
/// Parametric methods that work on geographic 2D coordinates.
inline const std::set<std::int64_t> parametric_methods_2d{1063, 9603, 9606, 9607, 9619, 9620, 9636};
/// Parametric methods that work in the geocentric domain.
inline const std::set<std::int64_t> geocentric_methods{1031, 1032, 1033, 1034, 1053, 1056, 1061};
/// The Helmert family.
inline const std::set<std::int64_t> helmert_methods{1031, 1032, 1033, 9603, 9606, 9607};
/// parametric_methods_2d together with geocentric_methods.
inline const std::set<std::int64_t> parametric_methods{1031, 1032, 1033, 1034, 1053, 1056, 1061,
                                                       1063, 9603, 9606, 9607, 9619, 9620, 9636};
/// Every transformation method the library applies: parametric_methods
/// together with grid_methods.
inline const std::set<std::int64_t> all_transformation_methods{1031, 1032, 1033, 1034, 1053, 1056, 1061, 1063, 9603,
                                                               9606, 9607, 9613, 9614, 9615, 9619, 9620, 9636};

/// The CRS kinds as the dataset spells them in coord_ref_sys_kind, and the
/// authority text of its codes.
namespace crs_kind_texts {
inline constexpr std::string_view geographic_2d = "geographic 2D";
inline constexpr std::string_view geographic_3d = "geographic 3D";
inline constexpr std::string_view geocentric = "geocentric";
inline constexpr std::string_view projected = "projected";
inline constexpr std::string_view vertical = "vertical";
inline constexpr std::string_view compound = "compound";
inline constexpr std::string_view authority = "EPSG";
}  // namespace crs_kind_texts

}  // namespace Zav::geo2
