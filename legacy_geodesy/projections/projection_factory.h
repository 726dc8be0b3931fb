// CreateProjection: the one way callers make a legacy projection, by type
// code, with an optional local grid around it; and the two forms that take
// the projection section of a geodetic setup block or leave out the
// correction-grid selection.
#pragma once

class CProjection;
class CSpheroid;
struct sGeodeticSetup;

// Projection parameter array: seven doubles, 0 origin latitude, 1 central
// meridian (radians), 2 false easting, 3 false northing, 4 scale factor, 5
// and 6 read by some types only.
inline constexpr int kProjectionParameterCount = 7;
// Local-grid parameter array: twelve doubles (see local_grid.h).
inline constexpr int kLocalGridParameterCount = 12;
// Local-grid kinds.
inline constexpr int kLocalGridPointAndAzimuth = 1001;
inline constexpr int kLocalGridTwoCommonPoints = 1002;

// Builds the projection of `type` on `spheroid` (not owned; it must outlive
// the projection): constructs the class and reads entries 5 and 6, copies
// entries 0-4, runs Init once and, for kind 1001 or 1002, wraps it in a
// CLocalGrid set up from `localGridParameters` (point and azimuth, or two
// common points) and initialised in turn. Any other kind gives the plain
// projection. The caller owns the result and deletes it through CProjection.
//
// Entries 5 and 6 go to the types that read them: the standard parallel(s)
// of the conics (5, 20; 6, 19, 21, 22), the azimuth and skew angle of the
// oblique Mercator (9, 13), the standard parallel of the stereographic (10:
// 0 oblique, positive north polar, negative south polar; a polar aspect
// stores its pole as origin latitude), the origin height and grid
// orientation of the tangent plane (12), and the reference latitude and
// sphere radius of the equirectangular (15, 16). The Lambert azimuthal (18)
// is polar when |φ0| ≥ π/2 − 2e-5 and stores the pole then.
//
// Null for a type outside 1..23, a null spheroid or a null parameter array;
// a null local-grid array with a local-grid kind counts as twelve zeros. The
// correction grid: for a type other than 14 and both selectors positive, the
// easting/northing grid pair of catalogue id A (GetShiftFileName) opened with
// kind B when both files are found; otherwise none, without a message.
CProjection* CreateProjection(int type, int localGridKind, int gridSelectorA, int gridSelectorB,
                              const double* parameters, const double* localGridParameters, CSpheroid* spheroid);

// CreateProjection with the projection section of a geodetic setup block:
// its type, local-grid kind, the two projection options as selectors and its
// two parameter blocks. Null for a null block.
CProjection* CreateProjectionFromSetup(const sGeodeticSetup* setup, CSpheroid* spheroid);

// CreateProjection without a correction grid (both selectors 0).
CProjection* CreateProjectionFromParameters(int type, int localGridKind, const double* parameters,
                                            const double* localGridParameters, CSpheroid* spheroid);
