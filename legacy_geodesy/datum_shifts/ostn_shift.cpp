// COSTNShift: the OSTN02/OSTN15 national grid transformation between
// ETRS89 and OSGB36 through two transverse Mercator projections and an
// easting/northing correction grid.
#include "legacy_geodesy/datum_shifts/ostn_shift.h"

#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/projection.h"
#include "legacy_geodesy/projections/projection_factory.h"

namespace {

constexpr int kTransverseMercator = 3;
constexpr double kNullValue = -999.0;

}  // namespace

COSTNShift::COSTNShift()
{
    m_nVariant = 0;
    m_nCoordinateForm = 2;
}

COSTNShift::~COSTNShift() = default;

int COSTNShift::SetVariant(int code)
{
    if (code == 53 || code == 1039) {
        m_nVariant = 1;
        // 6 and 16 are the catalogue types of entries 53 and 55. Load passes the same numbers to
        // CEastNorthGrid, so file names and grid kind have to change together.
        FixedGridFileNames(6, m_strEastName, m_strNorthName);
    } else if (code == 55 || code == 7708) {
        m_nVariant = 2;
        FixedGridFileNames(16, m_strEastName, m_strNorthName);
    }
    return m_nVariant == 1 || m_nVariant == 2 ? 1 : 0;
}

// Needs from, to and the variant set beforehand. All three parts are dropped first, so a failed
// reload leaves nothing from the previous one in use.
int COSTNShift::Load(const double* projectionParameters)
{
    m_pAiryProjection.reset();
    m_pGrsProjection.reset();
    m_pGrid.reset();
    if (projectionParameters != nullptr) {
        for (CSpheroid* datum : {m_pFrom, m_pTo}) {
            if (datum == nullptr)
                continue;
            // The slot is chosen by the datum's figure, not by its place as from or to, so the
            // shift can be set up in either direction.
            std::unique_ptr<CProjection>* slot = nullptr;
            if (datum->IsAiry1830() == 2)
                slot = &m_pAiryProjection;
            else if (datum->IsGRS80() == 2)
                slot = &m_pGrsProjection;
            if (slot != nullptr)
                slot->reset(CreateProjection(kTransverseMercator, 0, 0, 0, projectionParameters, nullptr, datum));
        }
    }
    if (m_nVariant == 2)
        m_pGrid = std::make_unique<CEastNorthGrid>(m_strEastName, m_strNorthName, kNullValue, 16);
    else if (m_nVariant == 1)
        m_pGrid = std::make_unique<CEastNorthGrid>(m_strEastName, m_strNorthName, kNullValue, 6);
    // With null parameters the grid is still created, but both projections stay empty and the
    // answer is 0.
    return m_pAiryProjection && m_pGrsProjection && m_pGrid ? 1 : 0;
}

// Has to run before converting: GeographicToGeographic picks its direction by comparing the
// point's datum with m_pGrs, and the outputs receive m_pAiry or m_pGrs as their datum.
int COSTNShift::Prepare()
{
    m_pAiry = nullptr;
    m_pGrs = nullptr;
    for (CSpheroid* datum : {m_pFrom, m_pTo}) {
        if (datum == nullptr)
            continue;
        if (m_pAiry == nullptr && datum->IsAiry1830() == 2)
            m_pAiry = datum;
        else if (m_pGrs == nullptr && datum->IsGRS80() == 2)
            m_pGrs = datum;
    }
    return m_pAiry != nullptr && m_pGrs != nullptr ? 1 : 0;
}

void COSTNShift::GeographicToGrid(const CGeographicPoint& in, CGridPoint& out)
{
    if (!m_pGrid || !m_pGrsProjection)
        return;
    CGridPoint projected(m_pGrsProjection.get());
    m_pGrsProjection->Forward(in, projected);
    double easting = projected.GetEasting();
    double northing = projected.GetNorthing();
    // On failure both values are read again from the projected point, dropping whatever Apply may
    // have left in them.
    if (!m_pGrid->Apply(easting, northing)) {
        easting = projected.GetEasting();
        northing = projected.GetNorthing();
    }
    out.SetEasting(easting);
    out.SetNorthing(northing);
    // The correction is horizontal only; the height passes through unchanged, as it does in
    // GridToGeographic.
    out.SetHeight(in.GetHeight());
    out.SetDatum(m_pAiry);
}

void COSTNShift::GridToGeographic(const CGridPoint& in, CGeographicPoint& out)
{
    if (!m_pGrid || !m_pGrsProjection)
        return;
    double easting = in.GetEasting();
    double northing = in.GetNorthing();
    if (!m_pGrid->ApplyInverse(easting, northing)) {
        easting = in.GetEasting();
        northing = in.GetNorthing();
    }
    // The corrected values need a point of their own on the GRS 1980 projection, because the input
    // stands for national grid coordinates on the Airy one.
    CGridPoint grid(m_pGrsProjection.get());
    grid.SetEasting(easting);
    grid.SetNorthing(northing);
    grid.SetHeight(in.GetHeight());
    grid.SetDatum(m_pGrs);
    m_pGrsProjection->Inverse(grid, out);
    out.SetDatum(m_pGrs);
}

void COSTNShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!m_pGrid || !m_pAiryProjection || !m_pGrsProjection || in.GetDatum() == nullptr)
        return;
    // Compared by address. A point on any other non-null datum takes the branch below and is
    // treated as Airy 1830.
    if (in.GetDatum() == m_pGrs) {
        CGridPoint grid(m_pAiryProjection.get());
        GeographicToGrid(in, grid);
        m_pAiryProjection->Inverse(grid, out);
        out.SetDatum(m_pAiry);
        return;
    }
    CGridPoint grid(m_pAiryProjection.get());
    m_pAiryProjection->Forward(in, grid);
    GridToGeographic(grid, out);
}

void COSTNShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!m_pGrid)
        return;
    // Starts without a datum, so a datum still null afterwards shows that the shift did nothing,
    // and `out` is left alone. The cast selects the constructor taking a spheroid pointer.
    CGeographicPoint result(static_cast<CSpheroid*>(nullptr));
    GeographicToGeographic(in, result);
    if (result.GetDatum() != nullptr)
        result.GetDatum()->GeographicToCartesian(result, out);
}

void COSTNShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!m_pGrid || in.GetDatum() == nullptr)
        return;
    // Latitude, longitude and height are worked out on the input's own datum first, since the
    // projections take only geographic points.
    CGeographicPoint source(in.GetDatum());
    in.GetDatum()->CartesianToGeographic(in, source);
    GeographicToGeographic(source, out);
}

void COSTNShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (!m_pGrid || in.GetDatum() == nullptr)
        return;
    CGeographicPoint source(in.GetDatum());
    in.GetDatum()->CartesianToGeographic(in, source);
    CGeographicPoint result(static_cast<CSpheroid*>(nullptr));
    GeographicToGeographic(source, result);
    if (result.GetDatum() != nullptr)
        result.GetDatum()->GeographicToCartesian(result, out);
}
