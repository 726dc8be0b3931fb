// Conversions between decimal degrees and the packed sexagesimal numbers of
// geodetic parameter tables: D.MMSSsss, DDDMMSS.sss, D.MMmmm and DDDMM.mmm.
// A non-finite input is returned unchanged by every conversion.
#pragma once

namespace Zav::geo2 {

/// D.MMSSsss to degrees, reading the digits of the shortest decimal text that
/// gives the same double: the two digits after the point are minutes (a
/// missing digit counts as 0), the rest seconds SS.sss, both with the sign of
/// x. So −17.4 is −17°40′00″ = −17.6666666667, although −17.4 × 100 falls
/// just short of −1740 in binary.
double sexagesimal_dms_to_degrees(double x) noexcept;
/// DDDMMSS.sss to degrees.
double sexagesimal_dmss_to_degrees(double x) noexcept;
/// D.MMmmm to degrees.
double sexagesimal_dm_to_degrees(double x) noexcept;
/// DDDMM.mmm to degrees.
double sexagesimal_ddmm_to_degrees(double x) noexcept;

/// Degrees to D.MMSSsss: split, round_dms(decimals, mode 3), negated when
/// the angle is negative. An angle too large to split gives NaN.
double degrees_to_sexagesimal_dms(double x, int decimals) noexcept;
/// Degrees to DDDMMSS.sss (the D.MMSSsss form times 10000).
double degrees_to_sexagesimal_dmss(double x, int decimals) noexcept;
/// Degrees to D.MMmmm: split, round_dms(decimals, mode 2).
double degrees_to_sexagesimal_dm(double x, int decimals) noexcept;
/// Degrees to DDDMM.mmm (the D.MMmmm form times 100).
double degrees_to_sexagesimal_ddmm(double x, int decimals) noexcept;

}  // namespace Zav::geo2
