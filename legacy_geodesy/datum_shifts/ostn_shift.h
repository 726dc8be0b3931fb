// COSTNShift: ETRS89 (GRS 1980) to OSGB36 (Airy 1830) through the national
// grid: a transverse Mercator projection on each datum and the OSTN02 or
// OSTN15 easting/northing correction grid between them.
#pragma once

#include <memory>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "platform/mfc/mfc_string.h"

class CProjection;
class CEastNorthGrid;

class COSTNShift : public CDatumShift {
public:
    // Variant 0, coordinate form 2, no projections and no grid.
    COSTNShift();
    ~COSTNShift() override;

    // Slot 1: replaces the projections and the grid: a type-3 transverse
    // Mercator projection from `projectionParameters` on the Airy 1830 datum
    // and on the GRS 1980 datum (whichever of from and to passes each test
    // with answer 2), and the grid of the variant (2: OSTN15, kind 16; 1:
    // OSTN02, kind 6). 1 when both projections and the grid exist.
    int Load(const double* projectionParameters) override;
    // Slot 2: 53 or 1039 select OSTN02 (variant 1), 55 or 7708 OSTN15
    // (variant 2) with the fixed grid file names; other codes change
    // nothing. 1 when the variant is 1 or 2.
    int SetVariant(int code) override;
    // Slot 3: 1 when one datum is Airy 1830 and one GRS 1980 (answer 2).
    int Prepare() override;

    // Slot 5: the reverse correction on the national grid coordinates (kept
    // when it fails), then the GRS 1980 projection's inverse: the output on
    // the GRS 1980 datum.
    void GridToGeographic(const CGridPoint& in, CGeographicPoint& out) override;
    // Slot 6: the GRS 1980 projection of an ETRS89 point plus the correction
    // (uncorrected when it fails); the output gets easting, northing, the
    // input height and the Airy datum.
    void GeographicToGrid(const CGeographicPoint& in, CGridPoint& out) override;
    // Slots 7 to 10: from the GRS 1980 datum through slot 6 and the Airy
    // projection's inverse; from the other datum through the Airy projection
    // and slot 5; cartesian forms converted at the ends. Nothing without a
    // grid.
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    CSpheroid* GetAiryDatum() const { return m_pAiry; }
    CSpheroid* GetGrsDatum() const { return m_pGrs; }
    CProjection* GetAiryProjection() const { return m_pAiryProjection.get(); }
    CProjection* GetGrsProjection() const { return m_pGrsProjection.get(); }
    CEastNorthGrid* GetGrid() const { return m_pGrid.get(); }
    const CString& GetEastFileName() const { return m_strEastName; }
    const CString& GetNorthFileName() const { return m_strNorthName; }

private:
    CSpheroid* m_pAiry = nullptr;  // not owned
    CSpheroid* m_pGrs = nullptr;   // not owned
    std::unique_ptr<CProjection> m_pAiryProjection;
    std::unique_ptr<CProjection> m_pGrsProjection;
    std::unique_ptr<CEastNorthGrid> m_pGrid;
    CString m_strEastName;
    CString m_strNorthName;
};
