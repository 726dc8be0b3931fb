// Read access to the datum transformation engine's fields for its tests:
// selected and recognised datums, mode flags, both setups, scale values and
// the work points. Not synchronised; the tests read a quiet engine.
#pragma once

#include <cstring>

#include "legacy_geodesy/engine/datum_trafo.h"

struct CDatumTrafoInspector {
    static int Primary(const CDatumTrafo& e) { return e.m_nPrimaryDatum; }
    static int Secondary(const CDatumTrafo& e) { return e.m_nSecondaryDatum; }
    static int RecognisedWgs84(const CDatumTrafo& e) { return e.m_nWgs84Datum; }
    static int RecognisedGrs80(const CDatumTrafo& e) { return e.m_nGrs80Datum; }
    static void SetRecognised(CDatumTrafo& e, int wgs84, int grs80)
    {
        e.m_nWgs84Datum = wgs84;
        e.m_nGrs80Datum = grs80;
    }
    static void SetSelection(CDatumTrafo& e, int primary, int secondary)
    {
        e.m_nPrimaryDatum = primary;
        e.m_nSecondaryDatum = secondary;
    }
    static int ModeFlags(const CDatumTrafo& e) { return e.m_nModeFlags; }
    static const sGeodeticSetup& Working(const CDatumTrafo& e) { return e.m_WorkingSetup; }
    static const sGeodeticSetup& Saved(const CDatumTrafo& e) { return e.m_SavedSetup; }
    static void SetSaved(CDatumTrafo& e, const sGeodeticSetup& setup)
    {
        std::memcpy(&e.m_SavedSetup, &setup, sizeof setup);
    }
    // Convergences, then the four scale factors, then the work point.
    static void Values(const CDatumTrafo& e, double out[9])
    {
        out[0] = e.m_dSecondaryConvergence;
        out[1] = e.m_dPrimaryConvergence;
        out[2] = e.m_dSecondaryScaleEastWest;
        out[3] = e.m_dSecondaryScaleNorthSouth;
        out[4] = e.m_dPrimaryScaleEastWest;
        out[5] = e.m_dPrimaryScaleNorthSouth;
        out[6] = e.m_WorkPoint[0];
        out[7] = e.m_WorkPoint[1];
        out[8] = e.m_WorkPoint[2];
    }
    static void SetValues(CDatumTrafo& e, double value)
    {
        e.m_dSecondaryConvergence = e.m_dPrimaryConvergence = value;
        e.m_dSecondaryScaleEastWest = e.m_dSecondaryScaleNorthSouth = value;
        e.m_dPrimaryScaleEastWest = e.m_dPrimaryScaleNorthSouth = value;
        e.m_WorkPoint[0] = e.m_WorkPoint[1] = e.m_WorkPoint[2] = value;
    }
    static const CCartesianPoint& SecondaryCartesian(const CDatumTrafo& e) { return e.m_SecondaryCartesian; }
    static const CCartesianPoint& PrimaryCartesian(const CDatumTrafo& e) { return e.m_PrimaryCartesian; }
    static const CGridPoint& SecondaryGrid(const CDatumTrafo& e) { return e.m_SecondaryGrid; }
    static const CGridPoint& PrimaryGrid(const CDatumTrafo& e) { return e.m_PrimaryGrid; }
    static const CGeographicPoint& SecondaryGeographic(const CDatumTrafo& e) { return e.m_SecondaryGeographic; }
    static const CGeographicPoint& PrimaryGeographic(const CDatumTrafo& e) { return e.m_PrimaryGeographic; }
    // Hands the engine a primary (and optionally a secondary) spheroid as
    // preparation would, so that GetState and the freeing paths can be seen
    // before preparation exists.
    static void GiveSpheroids(CDatumTrafo& e, CSpheroid* primary, CSpheroid* secondary)
    {
        e.m_pPrimarySpheroid.reset(primary);
        e.m_pSecondarySpheroid.reset(secondary);
    }
    static void GiveProjections(CDatumTrafo& e, CProjection* primaryPlain, CProjection* secondaryLocalGrid)
    {
        e.m_pPrimaryPlainProjection.reset(primaryPlain);
        e.m_pPrimaryProjection = primaryPlain;
        e.m_pSecondaryLocalGrid.reset(secondaryLocalGrid);
        e.m_pSecondaryProjection = secondaryLocalGrid;
    }
    static void GiveDatumShift(CDatumTrafo& e, CDatumShift* shift) { e.m_pDatumShift.reset(shift); }
    // A primary local grid (owning the projection it wraps), active.
    static void GivePrimaryLocalGrid(CDatumTrafo& e, CProjection* localGrid)
    {
        e.m_pPrimaryLocalGrid.reset(localGrid);
        e.m_pPrimaryProjection = localGrid;
    }
    static bool HoldsObjects(const CDatumTrafo& e)
    {
        return e.m_pPrimarySpheroid || e.m_pSecondarySpheroid || e.m_pDatumShift || e.m_pPrimaryProjection ||
               e.m_pSecondaryProjection || e.m_pPrimaryLocalGrid || e.m_pSecondaryLocalGrid ||
               e.m_pPrimaryPlainProjection || e.m_pSecondaryPlainProjection;
    }
};
