// The projection factory: type code to class, parameters into the fields,
// Init, and the local-grid wrapper for kinds 1001 and 1002.
#include "legacy_geodesy/projections/projection_factory.h"

#include <memory>

#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "legacy_geodesy/projections/local_grid.h"
#include "legacy_geodesy/projections/proj_cassini.h"
#include "legacy_geodesy/projections/proj_polyconic.h"
#include "legacy_geodesy/projections/proj_tm.h"

namespace {

constexpr int kLastType = 23;
constexpr int kRdProjectionType = 14;
constexpr double kCorrectionGridNull = -999.0;

// Step 2: the class of the type with the variant the type fixes; null for
// the types whose classes are not built here.
std::unique_ptr<CProjection> ConstructType(int type, CSpheroid* spheroid)
{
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
    case 3:
    case 4:
        return tm(ProjTM::kNorthOrientated);
    case 23:
        return tm(ProjTM::kSouthOrientated);
    case 8:
        return std::make_unique<ProjCassini>(spheroid);
    case 17:
        return std::make_unique<ProjPolyconic>(spheroid);
    default:
        return nullptr;
    }
}

// Step 6: the local grid around `inner`, defined from the twelve entries.
std::unique_ptr<CProjection> WrapInLocalGrid(std::unique_ptr<CProjection> inner, int kind, const double* p)
{
    static constexpr double kNoParameters[kLocalGridParameterCount] = {};
    if (p == nullptr)
        p = kNoParameters;
    auto grid = std::make_unique<CLocalGrid>(std::move(inner));
    if (kind == kLocalGridPointAndAzimuth) {
        grid->SetLocalOrigin(p[0], p[1], p[2], p[3], p[4], p[5], 1.0);
        grid->SetGlobalOrigin(p[6], p[7], p[8], p[9], p[10], p[11], 1.0);
    } else {
        grid->SetLocalPair(p[0], p[1], p[2], p[3], p[4], p[5]);
        grid->SetGlobalPair(p[6], p[7], p[8], p[9], p[10], p[11]);
    }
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
    if (parameters == nullptr || spheroid == nullptr)
        return nullptr;
    // 2. The class; entries 5 and 6 are read by none of the classes built
    // here.
    std::unique_ptr<CProjection> projection = ConstructType(type, spheroid);
    if (projection == nullptr)
        return nullptr;
    // 3. The common parameters.
    projection->SetOriginLatitude(parameters[0]);
    projection->SetCentralMeridian(parameters[1]);
    projection->SetFalseEasting(parameters[2]);
    projection->SetFalseNorthing(parameters[3]);
    projection->SetScaleFactor(parameters[4]);
    // 4. Constants, once.
    projection->Init();
    // 5. The easting/northing correction grid of catalogue id A with kind B,
    // when both selectors are positive and both files are found; never for
    // the RD projection. Nothing is reported otherwise.
    if (type != kRdProjectionType && gridSelectorA > 0 && gridSelectorB > 0) {
        const CString base = GetShiftFileName(gridSelectorA);
        if (EastNorthGridsExist(base))
            projection->SetCorrectionGrid(std::make_unique<CEastNorthGrid>(base, kCorrectionGridNull, gridSelectorB));
    }
    // 6. The local grid.
    if (localGridKind == kLocalGridPointAndAzimuth || localGridKind == kLocalGridTwoCommonPoints)
        projection = WrapInLocalGrid(std::move(projection), localGridKind, localGridParameters);
    return projection.release();
}

CProjection* CreateProjectionFromSetup(const sGeodeticSetup* setup, CSpheroid* spheroid)
{
    if (setup == nullptr)
        return nullptr;
    return CreateProjection(setup->ProjectionType, setup->LocalGridKind, setup->ProjectionOptionA,
                            setup->ProjectionOptionB, setup->ProjectionParameters, setup->LocalGridParameters,
                            spheroid);
}

CProjection* CreateProjectionFromParameters(int type, int localGridKind, const double* parameters,
                                            const double* localGridParameters, CSpheroid* spheroid)
{
    return CreateProjection(type, localGridKind, 0, 0, parameters, localGridParameters, spheroid);
}
