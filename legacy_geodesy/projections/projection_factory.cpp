// The projection factory: type code to class, parameters into the fields,
// Init, and the local-grid wrapper for kinds 1001 and 1002.
#include "legacy_geodesy/projections/projection_factory.h"

#include <cmath>
#include <limits>
#include <memory>

#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "legacy_geodesy/projections/local_grid.h"
#include "legacy_geodesy/projections/proj_albers.h"
#include "legacy_geodesy/projections/proj_cassini.h"
#include "legacy_geodesy/projections/proj_lambert1.h"
#include "legacy_geodesy/projections/proj_lambert2.h"
#include "legacy_geodesy/projections/proj_lambert_azimuthal.h"
#include "legacy_geodesy/projections/proj_mercator.h"
#include "legacy_geodesy/projections/proj_nzmg.h"
#include "legacy_geodesy/projections/proj_obl_mercator.h"
#include "legacy_geodesy/projections/proj_polyconic.h"
#include "legacy_geodesy/projections/proj_rdnaptrans.h"
#include "legacy_geodesy/projections/proj_rectangular.h"
#include "legacy_geodesy/projections/proj_stereo.h"
#include "legacy_geodesy/projections/proj_tangent.h"
#include "legacy_geodesy/projections/proj_tm.h"

namespace {

// Turns a numeric type code and plain parameter arrays into a ready projection. The class is
// chosen first and given its type-specific entries, then the common fields are copied, a polar
// aspect gets its pole as origin, and Init runs last because it derives constants from all of
// these. A correction grid and a local-grid wrapper are added afterwards, in that order, so the
// correction belongs to the inner projection. Ownership stays in smart pointers until the finished
// object is handed to the caller as a raw pointer.
constexpr int kLastType = 23;
constexpr int kRdProjectionType = 14;
constexpr double kCorrectionGridNull = -999.0;

// Step 2: the class of the type with the variant the type fixes, entries 5
// and 6 read as the class takes them, and the choices that depend on a
// value (stereographic aspect by entry 5, azimuthal aspect by φ0,
// equirectangular variant and radius by entries 5 and 6).
std::unique_ptr<CProjection> ConstructType(int type, const double* p, CSpheroid* spheroid)
{
    // The transverse Mercator types differ here only by variant; their numeric parameters all
    // arrive later with the common fields.
    auto tm = [spheroid](int variant) {
        auto projection = std::make_unique<ProjTM>(spheroid);
        projection->SetVariant(variant);
        return projection;
    };
    switch (type) {
    case 1:
        return tm(ProjTM::kUtmNorth);
    case 2:
        return tm(ProjTM::kUtmSouth);
    // Types 3 and 4 build identical objects, so the code cannot be recovered from the projection
    // afterwards.
    case 3:
    case 4:
        return tm(ProjTM::kNorthOrientated);
    case 23:
        return tm(ProjTM::kSouthOrientated);
    case 8:
        return std::make_unique<ProjCassini>(spheroid);
    case 17:
        return std::make_unique<ProjPolyconic>(spheroid);
    case 5:
    case 20: {
        auto lambert = std::make_unique<ProjLambert1>(spheroid);
        lambert->SetVariant(type == 5 ? ProjLambert1::kOneParallel : ProjLambert1::kWestOrientated);
        // Entry 5 must be in place before the caller runs Init, as must the entries set in the
        // other branches.
        lambert->SetStandardParallel1(p[5]);
        return lambert;
    }
    case 6:
    case 21:
    case 22: {
        auto lambert = std::make_unique<ProjLambert2>(spheroid);
        lambert->SetVariant(type == 6    ? ProjLambert2::kTwoParallels
                            : type == 21 ? ProjLambert2::kBelgium
                                         : ProjLambert2::kMichigan);
        // All three variants take both parallels, in the order of the array.
        lambert->SetStandardParallel1(p[5]);
        lambert->SetStandardParallel2(p[6]);
        return lambert;
    }
    case 7:
        return std::make_unique<ProjMercator>(spheroid);
    case 9:
    case 13: {
        auto hotine = std::make_unique<ProjOblMercator>(spheroid);
        hotine->SetVariant(type == 9 ? ProjOblMercator::kVariantB : ProjOblMercator::kVariantA);
        hotine->SetAzimuth(p[5]);
        hotine->SetSkewAngle(p[6]);
        return hotine;
    }
    case 10: {
        auto stereo = std::make_unique<ProjStereo>(spheroid);
        // No variant is set here: the class is given entry 5 alone, and PolarOrigin later asks it
        // which aspect resulted.
        stereo->SetStandardParallel(p[5]);
        return stereo;
    }
    case 14:
        return std::make_unique<ProjRDNAPTRANS>(spheroid);
    case 11:
        return std::make_unique<ProjNZMG>(spheroid);
    case 12: {
        auto tangent = std::make_unique<ProjTangent>(spheroid);
        tangent->SetOriginHeight(p[5]);
        tangent->SetOrientation(p[6]);
        return tangent;
    }
    case 15:
    case 16: {
        auto rectangular = std::make_unique<ProjRectangular>(spheroid);
        rectangular->SetReferenceLatitude(p[5]);
        rectangular->SetRadius(p[6]);
        return rectangular;
    }
    case 18: {
        auto azimuthal = std::make_unique<ProjLambert>(spheroid);
        // The latitude is read straight from the array because the origin field is not filled
        // until this function has returned. A value exactly at the limit already counts as polar,
        // and its sign picks the pole.
        const double phi0 = p[0];
        if (!(std::fabs(phi0) < ProjLambert::kPolarFrom))
            azimuthal->SetVariant(phi0 > 0 ? ProjLambert::kNorthPolar : ProjLambert::kSouthPolar);
        return azimuthal;
    }
    case 19: {
        auto albers = std::make_unique<ProjAlbers>(spheroid);
        // Both parallels go in with one call, unlike the Lambert conic above.
        albers->SetStandardParallels(p[5], p[6]);
        return albers;
    }
    // Codes 1 to 23 each have a case, so this is reached only if kLastType is raised without
    // adding one; the caller then returns null.
    default:
        return nullptr;
    }
}

// The pole of a polar aspect, stored over the copied origin latitude; NaN
// when the projection has none.
double PolarOrigin(const CProjection& projection)
{
    // π/2 exactly as a double, so an origin given slightly off the pole is replaced by the pole
    // itself.
    constexpr double kHalfPi = 1.5707963267948966;
    if (const auto* stereo = dynamic_cast<const ProjStereo*>(&projection)) {
        // The aspect comes from the object rather than the type code, so the decision made during
        // construction is not repeated here. An oblique aspect matches neither test and falls
        // through to the NaN.
        if (stereo->GetVariant() == ProjStereo::kNorthPolar)
            return kHalfPi;
        if (stereo->GetVariant() == ProjStereo::kSouthPolar)
            return -kHalfPi;
    } else if (const auto* azimuthal = dynamic_cast<const ProjLambert*>(&projection)) {
        if (azimuthal->GetVariant() == ProjLambert::kNorthPolar)
            return kHalfPi;
        if (azimuthal->GetVariant() == ProjLambert::kSouthPolar)
            return -kHalfPi;
    }
    // NaN serves as the "no pole" mark because any ordinary number, 0 included, could be a real
    // latitude. The caller must test it with isnan, as NaN compares unequal even to itself.
    return std::numeric_limits<double>::quiet_NaN();
}

// Step 6: the local grid around `inner`, defined from the twelve entries.
std::unique_ptr<CProjection> WrapInLocalGrid(std::unique_ptr<CProjection> inner, int kind, const double* p)
{
    // Static, so the pointer taken to it below stays valid; the empty braces set all twelve
    // entries to zero.
    static constexpr double kNoParameters[kLocalGridParameterCount] = {};
    if (p == nullptr)
        p = kNoParameters;
    // The wrapper takes over the inner projection, which must already be initialised at this
    // point.
    auto grid = std::make_unique<CLocalGrid>(std::move(inner));
    // Either way entries 0 to 5 describe the local side and 6 to 11 the global side. The final 1.0
    // of the origin calls is fixed here, not read from the array.
    if (kind == kLocalGridPointAndAzimuth) {
        grid->SetLocalOrigin(p[0], p[1], p[2], p[3], p[4], p[5], 1.0);
        grid->SetGlobalOrigin(p[6], p[7], p[8], p[9], p[10], p[11], 1.0);
    } else {
        // Reached for kind 1002, since the caller admits just the two local-grid kinds.
        grid->SetLocalPair(p[0], p[1], p[2], p[3], p[4], p[5]);
        grid->SetGlobalPair(p[6], p[7], p[8], p[9], p[10], p[11]);
    }
    // Runs after both sides are set, and is separate from the Init that the inner projection has
    // already had.
    grid->Init();
    return grid;
}

} // namespace

CProjection* CreateProjection(int type, int localGridKind, int gridSelectorA, int gridSelectorB,
                              const double* parameters, const double* localGridParameters, CSpheroid* spheroid)
{
    // 1. Types 1..23 only (the unsigned difference folds both ends).
    if (static_cast<unsigned>(type) - 1u > static_cast<unsigned>(kLastType - 1))
        return nullptr;
    // Checked before construction because ConstructType reads entries 0, 5 and 6 without a test of
    // its own.
    if (parameters == nullptr || spheroid == nullptr)
        return nullptr;
    // 2. The class, with entries 5 and 6.
    std::unique_ptr<CProjection> projection = ConstructType(type, parameters, spheroid);
    if (projection == nullptr)
        return nullptr;
    // 3. The common parameters.
    projection->SetOriginLatitude(parameters[0]);
    // Entries 1 to 4 are copied unchanged for every type, so angles must already be in radians.
    projection->SetCentralMeridian(parameters[1]);
    projection->SetFalseEasting(parameters[2]);
    projection->SetFalseNorthing(parameters[3]);
    projection->SetScaleFactor(parameters[4]);
    // The polar aspects keep their pole as origin latitude.
    if (const double pole = PolarOrigin(*projection); !std::isnan(pole))
        projection->SetOriginLatitude(pole);
    // 4. Constants, once.
    projection->Init();
    // 5. The easting/northing correction grid of catalogue id A with kind B,
    // when both selectors are positive and both files are found; never for
    // the RD projection. Nothing is reported otherwise.
    if (type != kRdProjectionType && gridSelectorA > 0 && gridSelectorB > 0) {
        // Selector A picks the file name and selector B is passed on as the grid's kind. If either
        // is 0 or negative, no file is looked up.
        const CString base = GetShiftFileName(gridSelectorA);
        // When the files are absent the projection is still returned, uncorrected; a caller that
        // needs to know can check GetCorrectionGrid for null, on the inner projection if a local
        // grid wraps it.
        if (EastNorthGridsExist(base))
            projection->SetCorrectionGrid(std::make_unique<CEastNorthGrid>(base, kCorrectionGridNull, gridSelectorB));
    }
    // 6. The local grid.
    if (localGridKind == kLocalGridPointAndAzimuth || localGridKind == kLocalGridTwoCommonPoints)
        projection = WrapInLocalGrid(std::move(projection), localGridKind, localGridParameters);
    // From here the caller must delete the object; the earlier null returns leave nothing to free.
    return projection.release();
}

CProjection* CreateProjectionFromSetup(const sGeodeticSetup* setup, CSpheroid* spheroid)
{
    // Only the block itself is tested here; a null spheroid or a bad type is caught by
    // CreateProjection.
    if (setup == nullptr)
        return nullptr;
    return CreateProjection(setup->ProjectionType, setup->LocalGridKind, setup->ProjectionOptionA,
                            setup->ProjectionOptionB, setup->ProjectionParameters, setup->LocalGridParameters,
                            spheroid);
}

CProjection* CreateProjectionFromParameters(int type, int localGridKind, const double* parameters,
                                            const double* localGridParameters, CSpheroid* spheroid)
{
    // Zero selectors fail the "greater than 0" test, so the grid step is skipped for every type.
    return CreateProjection(type, localGridKind, 0, 0, parameters, localGridParameters, spheroid);
}
