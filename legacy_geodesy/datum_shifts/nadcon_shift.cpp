// CNadConShift and AttachNadConGrid: the NADCON datum shift through its grid
// and the hanging of NADCON and HARN grids on shifts and spheroids.
#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/datums/spheroid_list.h"

CNadConShift::CNadConShift()
{
    m_nVariant = 0;
    m_nCoordinateForm = 1;
}

// Having a grid object is not enough: its kind must also be 0 or higher, so a grid whose load
// failed reports 0 here.
int CNadConShift::Prepare() { return HasGrid() ? 1 : 0; }

// Datums are matched by address, so an equal figure held in another object counts as neither end.
// A null result also covers a null input and an unset partner, which lets callers make a single
// check.
CSpheroid* CNadConShift::OtherDatum(const CSpheroid* datum) const
{
    if (datum == nullptr)
        return nullptr;
    if (datum == m_pFrom)
        return m_pTo;
    if (datum == m_pTo)
        return m_pFrom;
    return nullptr;
}

void CNadConShift::Apply(const CGeographicPoint& in, CGeographicPoint& out) const
{
    if (!HasGrid())
        return;
    const CSpheroid* in_datum = in.GetDatum();
    const CSpheroid* out_datum = out.GetDatum();
    bool forward = true;
    // Only the answer 2 counts as Clarke 1866. A Clarke 1866 input going to WGS 84 runs forward,
    // and the way back runs in reverse because the output is then the Clarke 1866 side.
    if (in_datum != nullptr && in_datum->IsClarke1866() == 2)
        forward = true;
    else if (out_datum == nullptr || out_datum->IsClarke1866() != 2)
        forward = !(out_datum != nullptr && out_datum->IsWGS84() != 0);
    else
        forward = false;
    double latitude = in.GetLatitude();
    double longitude = in.GetLongitude();
    // Both steps change the pair in place and leave it alone outside the grid, in which case the
    // output receives the input's own coordinates.
    if (forward)
        m_pGrid->Forward(latitude, longitude);
    else
        m_pGrid->Inverse(latitude, longitude);
    out.SetLatitude(latitude);
    out.SetLongitude(longitude);
}

void CNadConShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!HasGrid()) {
        CDatumShift::GeographicToGeographic(in, out);
        return;
    }
    CSpheroid* target = OtherDatum(in.GetDatum());
    // A point on neither datum leaves the output untouched.
    if (target == nullptr)
        return;
    // The input is const and the datum grid step changes its point, so it works on a copy.
    CGeographicPoint source(in);
    in.GetDatum()->ApplyDatumGrid(source, 0);
    // The result must carry the target datum before Apply runs, because Apply reads that datum to
    // choose the direction.
    CGeographicPoint result(target);
    Apply(source, result);
    // The grid shifts only latitude and longitude, so the height is carried over from the original
    // input.
    result.SetHeight(in.GetHeight());
    target->ApplyDatumGrid(result, 1);
    // The output is written last, so passing the same object as input and output still works.
    out = result;
}

void CNadConShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!HasGrid()) {
        CDatumShift::GeographicToCartesian(in, out);
        return;
    }
    CSpheroid* target = OtherDatum(in.GetDatum());
    if (target == nullptr)
        return;
    CGeographicPoint result(target);
    // The intermediate result already includes the target's datum grid, so only the change of
    // coordinate form remains.
    GeographicToGeographic(in, result);
    target->GeographicToCartesian(result, out);
}

void CNadConShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!HasGrid()) {
        CDatumShift::CartesianToGeographic(in, out);
        return;
    }
    CSpheroid* datum = in.GetDatum();
    // This check also catches a null datum, which the conversion below would dereference.
    if (OtherDatum(datum) == nullptr)
        return;
    CGeographicPoint source(datum);
    datum->CartesianToGeographic(in, source);
    GeographicToGeographic(source, out);
}

void CNadConShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (!HasGrid()) {
        CDatumShift::CartesianToCartesian(in, out);
        return;
    }
    CSpheroid* datum = in.GetDatum();
    CSpheroid* target = OtherDatum(datum);
    if (target == nullptr)
        return;
    // The route is cartesian to geographic on the source figure, the grid shift, then back to
    // cartesian on the target figure. The geographic height passes through unchanged.
    CGeographicPoint source(datum);
    datum->CartesianToGeographic(in, source);
    CGeographicPoint result(target);
    GeographicToGeographic(source, result);
    target->GeographicToCartesian(result, out);
}

// --- AttachNadConGrid ---------------------------------------------------------

bool AttachNadConGrid(int code, double a_metres, double inverse_flattening, CNadConShift* shift, CSpheroid* spheroid)
{
    CShiftList catalogue;
    catalogue.Load();
    const CShiftInfo* entry = catalogue.FindById(code);
    if (entry == nullptr)
        return false;
    // The entry's type selects the receiver when both are given. A type 2 entry with only a
    // spheroid, or a type 3 entry with only a shift, ends in false.
    const bool for_shift = entry->m_nType == 2 && shift != nullptr;
    const bool for_spheroid = entry->m_nType == 3 && spheroid != nullptr;
    if (!for_shift && !for_spheroid)
        return false;
    CSpheroidList spheroids;
    spheroids.Load();
    const CSpheroidInfo* figure = spheroids.FindByFigure(a_metres, inverse_flattening);
    if (figure == nullptr)
        return false;
    // True here means only that the figure is known; nothing is attached when it is not the
    // entry's from-spheroid.
    if (figure->m_nId != entry->m_nFromSpheroid)
        return true;
    auto grid = std::make_shared<CNadConGrid>();
    // The load result is not consulted. A grid that failed to load is still attached with kind -1,
    // and a shift holding it keeps using the seven-parameter slots.
    grid->Load(entry->m_strFileName, entry->m_nType);
    if (for_shift)
        shift->SetGrid(std::move(grid));
    else
        spheroid->SetDatumGrid(std::move(grid));
    return true;
}

namespace {

double RecordSemiMajorMetres(const sDatumEntry& record)
{
    // The axis is stored in the record's own unit; for example 6378.2064 with a factor of 1000
    // gives 6378206.4 metres.
    return ReadRecordField<double>(record.Bytes, kDatumEntrySemiMajorAxis) *
           ReadRecordField<double>(record.Bytes, kDatumEntryAxisUnitFactor);
}

double RecordInverseFlattening(const sDatumEntry& record)
{
    return ReadRecordField<double>(record.Bytes, kDatumEntryInverseFlattening);
}

}  // namespace

bool AttachNadConGrid(const sDatumEntry& record, CSpheroid* spheroid)
{
    const int code = ReadRecordField<std::int16_t>(record.Bytes, kDatumEntryTransformationCode);
    return AttachNadConGrid(code, record, spheroid);
}

bool AttachNadConGrid(int code, const sDatumEntry& record, CNadConShift* shift)
{
    // With a null spheroid only type 2 entries can succeed.
    return AttachNadConGrid(code, RecordSemiMajorMetres(record), RecordInverseFlattening(record), shift, nullptr);
}

bool AttachNadConGrid(int code, const sDatumEntry& record, CSpheroid* spheroid)
{
    return AttachNadConGrid(code, RecordSemiMajorMetres(record), RecordInverseFlattening(record), nullptr, spheroid);
}

bool AttachNadConGrid(int code, const sDatumEntry& record, CNadConShift* shift, CSpheroid* spheroid)
{
    return AttachNadConGrid(code, RecordSemiMajorMetres(record), RecordInverseFlattening(record), shift, spheroid);
}

bool AttachNadConGrid(int code, double a_metres, double inverse_flattening, CNadConShift* shift)
{
    return AttachNadConGrid(code, a_metres, inverse_flattening, shift, nullptr);
}

bool AttachNadConGrid(int code, double a_metres, double inverse_flattening, CSpheroid* spheroid)
{
    return AttachNadConGrid(code, a_metres, inverse_flattening, nullptr, spheroid);
}
