// Filling the geodetic setup block from the survey configuration's header
// records, and the record functions that complete and reorder those records
// first. The records may come from shared memory written by another process:
// every field is read at a fixed offset inside the id's fixed size (the size
// every data block of a header list has at least), texts within their
// widths, and datum numbers and shift counts that have no place in the block
// are skipped with a warning.
#include "legacy_geodesy/engine/geodetic_setup_reader.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/log.h"
#include "foundation/math/math_constants.h"
#include "foundation/text/dms_angle.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/datums/spheroid_list.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "legacy_geodesy/geoid/height_model_checks.h"
#include "legacy_geodesy/projections/projection.h"
#include "legacy_geodesy/projections/projection_factory.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/sys_def_list.h"
#include "survey_config/types/datum_shift_reversal.h"
#include "survey_config/types/ellipsoid_tests.h"

namespace {


// Header record ids read here.
constexpr int kDatumEllipsoidId = 13;
constexpr int kProjectionId = 16;
constexpr int kTransverseMercatorId = 17;
constexpr int kMercatorId = 18;
constexpr int kLambertId = 19;
constexpr int kObliqueMercatorId = 20;
constexpr int kTangentPlaneId = 21;
constexpr int kStereographicId = 22;
constexpr int kRectangularId = 237;
constexpr int kLocalGridId = 236;
constexpr int kChartDatumId = 228;
constexpr int kUtcToGpsId = 139;
constexpr int kSurveyUnitId = 153;
constexpr int kDatumShiftId = 206;

// "Projection" record fields.
constexpr std::size_t kProjectionNameOffset = 16;
constexpr std::size_t kProjectionNameWidth = 60;  // up to option A at 76
constexpr std::size_t kProjectionOptionA = 76;
constexpr std::size_t kProjectionOptionB = 78;
// "Local Grid" record fields.
constexpr std::size_t kLocalGridNameOffset = 16;
constexpr std::size_t kLocalGridNameWidth = 64;  // up to the parameters at 80
constexpr std::size_t kLocalGridParameterOffset = 80;
// "Chart Datum" record: the two definitions.
constexpr std::size_t kMeanWaterLevelRecordDefinition = 592;

// Failure messages.
constexpr int kNoSurveyDatum = 43020;
constexpr int kNoSurveyEllipsoid = 43021;
constexpr int kInvalidProjection = 43022;
constexpr int kChartDatumNeedsWgs84 = 43026;
constexpr int kMeanWaterLevelNeedsWgs84 = 43027;
constexpr int kGnssNeedsWgs84 = 43028;

const unsigned char* RecordBytes(const void* record) { return static_cast<const unsigned char*>(record); }
unsigned char* RecordBytes(void* record) { return static_cast<unsigned char*>(record); }

// The text of a field of `width` bytes, up to its first NUL.
std::string RecordFieldText(const void* record, std::size_t offset, std::size_t width)
{
    const char* text = reinterpret_cast<const char*>(RecordBytes(record) + offset);
    std::size_t length = 0;
    // The width is tested before the byte is read, so a field filled to its last byte, with no
    // NUL, is not read past its end.
    while (length < width && text[length] != '\0') {
        ++length;
    }
    return std::string(text, length);
}

// Warnings go through a fixed format: the texts may carry file names from the
// configuration.
void Warn(unsigned report, const std::string& text)
{
    // With report 0 the text is dropped and the caller simply goes on; no result depends on
    // whether a warning was shown.
    if (report >= 1) {
        QLog::LogPrintf(QLog::kFlagMessageBox, QLog::Warning, "%s", text.c_str());
    }
}

// The result is false whether or not a message is shown, so a caller can leave with "return
// Fail(...)" and stay silent at report 0.
bool Fail(unsigned report, int message)
{
    if (report >= 1) {
        Warn(report, GetGeodesyMessage(message).GetString());
    }
    return false;
}

double DmsRadians(const void* record, std::size_t offset)
{
    // The bytes are copied into a local angle rather than read through a cast pointer, because a
    // field at an arbitrary record offset need not be aligned for the type.
    sDmsAngle angle;
    std::memcpy(&angle, RecordBytes(record) + offset, sizeof angle);
    return angle.GetRadians();
}

double DoubleAt(const void* record, std::size_t offset) { return ReadRecordField<double>(RecordBytes(record), offset); }

// Fills parameters 0..6 of the block from the record of the projection's
// type (the records keep the false northing before the false easting).
void ReadProjectionParameters(sGeodeticSetup* setup, CHdrList* headers)
{
    // SetupFromDatabase has zeroed the block beforehand, so a type without a case, or a missing
    // record, leaves the parameters at 0, and so do parameters 5 and 6 where a type does not use
    // them.
    double* p = setup->ProjectionParameters;
    const int type = setup->ProjectionType;
    // Offsets are passed in the order of the record, northing before easting, while the block
    // wants easting in p[2] and northing in p[3]. For type 7 the value at 32 therefore lands in
    // p[3] and the one at 40 in p[2]. Swapping the arguments in a call would exchange the two
    // without any error.
    const auto common = [p](const void* record, std::size_t lat, std::size_t lon, std::size_t northing,
                            std::size_t easting, std::size_t scale) {
        p[0] = DmsRadians(record, lat);
        p[1] = DmsRadians(record, lon);
        p[2] = DoubleAt(record, easting);
        p[3] = DoubleAt(record, northing);
        p[4] = DoubleAt(record, scale);
    };
    switch (type) {
    case 1: case 2: case 3: case 4: case 23:
        if (const void* r = headers->FindRecord(kTransverseMercatorId, 1)) {
            common(r, 4, 20, 40, 48, 56);
        }
        break;
    case 7: case 11: case 17:
        if (const void* r = headers->FindRecord(kMercatorId, 1)) {
            common(r, 0, 16, 32, 40, 48);
        }
        break;
    // This record begins with two extra angles, at 0 and 16, ahead of the common fields. Type 8
    // takes neither, types 5 and 20 take only the first as p[5], and types 6, 19, 21 and 22 take
    // both.
    case 8: case 5: case 20: case 6: case 19: case 21: case 22:
        if (const void* r = headers->FindRecord(kLambertId, 1)) {
            common(r, 32, 48, 64, 72, 80);
            if (type != 8) {
                p[5] = DmsRadians(r, 0);
            }
            if (type == 6 || type == 19 || type == 21 || type == 22) {
                p[6] = DmsRadians(r, 16);
            }
        }
        break;
    case 9: case 13:
        if (const void* r = headers->FindRecord(kObliqueMercatorId, 1)) {
            common(r, 0, 16, 80, 88, 96);
            // These two angles are stored as plain doubles in degrees, unlike the latitude and
            // longitude, so they are scaled to radians here instead of going through DmsRadians.
            p[5] = DoubleAt(r, 64) * kDegToRad;
            p[6] = DoubleAt(r, 72) * kDegToRad;
        }
        break;
    case 12:
        if (const void* r = headers->FindRecord(kTangentPlaneId, 1)) {
            common(r, 0, 16, 48, 56, 64);
            // Only p[6] is an angle in degrees; p[5] is taken over unscaled.
            p[5] = DoubleAt(r, 32);
            p[6] = DoubleAt(r, 40) * kDegToRad;
        }
        break;
    case 10: case 14: case 18:
        if (const void* r = headers->FindRecord(kStereographicId, 1)) {
            common(r, 0, 16, 32, 40, 48);
            p[5] = DmsRadians(r, 56);
        }
        break;
    case 15: case 16:
        if (const void* r = headers->FindRecord(kRectangularId, 1)) {
            common(r, 0, 16, 32, 40, 48);
            p[5] = DmsRadians(r, 56);
            p[6] = DoubleAt(r, 88);
        }
        break;
    default:
        break;
    }
}

void CopyName(sGeodeticSetup* setup, const void* record, std::size_t offset, std::size_t width)
{
    // Cutting the text to kSetupNameSize - 1 characters leaves room for the closing NUL. The whole
    // field is cleared before the copy because a shorter name may replace a longer one, whose tail
    // would otherwise remain.
    const std::string name = RecordFieldText(record, offset, width).substr(0, kSetupNameSize - 1);
    std::memset(setup->ProjectionName, 0, sizeof setup->ProjectionName);
    std::memcpy(setup->ProjectionName, name.data(), name.size());
}

void ReadLocalGrid(sGeodeticSetup* setup, CHdrList* headers)
{
    const void* record = headers->FindRecord(kLocalGridId, 1);
    if (record == nullptr) {
        return;
    }
    setup->LocalGridKind = ReadRecordField<std::int32_t>(RecordBytes(record), 0);
    // The local grid's name replaces the projection's name, whatever the grid kind, so this
    // function has to run after SetupFromDatabase has copied the projection record.
    CopyName(setup, record, kLocalGridNameOffset, kLocalGridNameWidth);
    const auto* chart = static_cast<const sChartDatumRecord*>(headers->FindRecord(kChartDatumId, 1));
    // Without a chart datum record no height model is assumed and the grid's parameters keep their
    // stored height parts.
    const bool heightModel = chart != nullptr && UsesHeightModel(chart);
    double* g = setup->LocalGridParameters;
    // Copies twelve doubles, the record's bytes 80 to 175. It is called only for the kinds handled
    // below, so another kind leaves the block's parameters at 0. Later changes touch the block's
    // copy and not the header record.
    const auto copy = [&] { std::memcpy(g, RecordBytes(record) + kLocalGridParameterOffset, 12 * sizeof(double)); };
    switch (setup->LocalGridKind) {
    case 1001:
        copy();
        // The twelve values are two groups of six, g[0..5] and g[6..11], and both get the same
        // treatment.
        for (int group = 0; group < 12; group += 6) {
            double* e = g + group;
            // A stored 0 means "not given". The fifth value is defaulted first because the sixth
            // falls back on it: 0 and 0 become 1 and 1, while 0.9996 and 0 become 0.9996 and
            // 0.9996. In the opposite order the sixth could stay 0.
            if (e[4] == 0.0) {
                e[4] = 1.0;
            }
            if (e[5] == 0.0) {
                e[5] = e[4];
            }
            e[3] *= kDegToRad;
            if (heightModel) {
                e[2] = 0.0;
            }
        }
        break;
    case 1002:
        copy();
        if (heightModel) {
            // In this kind each group holds two triples, so the third value of each is cleared:
            // g[2], g[5], g[8] and g[11].
            for (int group = 0; group < 12; group += 6) {
                g[group + 2] = 0.0;
                g[group + 5] = 0.0;
            }
        }
        break;
    case 1003:
        copy();
        break;
    default:
        break;
    }
}

// The spheroid-list id of a datum record's ellipsoid: by name, else by figure.
int SpheroidIdOf(const CSpheroidList& list, const void* datum)
{
    const std::string name = RecordFieldText(datum, kDatumEntryEllipsoidName, kDatumEntryEllipsoidNameSize);
    if (const CSpheroidInfo* info = list.FindByName(name.c_str())) {
        return info->m_nId;
    }
    // The axis is multiplied by its unit factor before the comparison, because SetupFromDatabase
    // comes here before it has called NormalizeDatumAxisUnit on the datum records.
    const double a = DoubleAt(datum, kDatumEntrySemiMajorAxis) * DoubleAt(datum, kDatumEntryAxisUnitFactor);
    if (const CSpheroidInfo* info = list.FindByFigure(a, DoubleAt(datum, kDatumEntryInverseFlattening))) {
        return info->m_nId;
    }
    // A negative id tells AttachToDatums that the spheroid is unknown and the shift has to stay
    // where it is.
    return -1;
}

void MoveShiftToDatum(const CShiftInfo& entry, void* shiftRecord, void* datum)
{
    // The datum record keeps code and type as int16, the shift record as int32, hence the
    // narrowing here and the different field types below.
    WriteRecordField(RecordBytes(datum), kDatumEntryTransformationCode, static_cast<std::int16_t>(entry.m_nId));
    WriteRecordField(RecordBytes(datum), kDatumEntryTransformationType, static_cast<std::int16_t>(entry.m_nType));
    // Clearing the shift record keeps the shift from being held in two places. It also makes a
    // repeated call harmless: CompleteShiftRecordPair refuses a code below 1, and AttachToDatums
    // refuses type 0.
    WriteRecordField(RecordBytes(shiftRecord), kShiftTransformationCode, std::int32_t{0});
    WriteRecordField(RecordBytes(shiftRecord), kShiftTransformationType, std::int32_t{0});
}

// Every lookup is done before the first write, so a false result means that neither the shift
// record nor a datum record was changed.
bool AttachToDatums(CShiftList& catalogue, const CSpheroidList& spheroids, void* shiftRecord, void* fromDatum,
                    void* toDatum)
{
    if (shiftRecord == nullptr) {
        return false;
    }
    const int type = ReadRecordField<std::int32_t>(RecordBytes(shiftRecord), kShiftTransformationType);
    if (type != 3 && type != 8900) {
        return false;
    }
    const CShiftInfo* entry =
        catalogue.FindById(ReadRecordField<std::int32_t>(RecordBytes(shiftRecord), kShiftTransformationCode));
    if (entry == nullptr) {
        return false;
    }
    // A null datum is allowed and gets id -1; the one-datum form relies on this.
    const int fromId = fromDatum != nullptr ? SpheroidIdOf(spheroids, fromDatum) : -1;
    const int toId = toDatum != nullptr ? SpheroidIdOf(spheroids, toDatum) : -1;
    // A datum that was given but whose spheroid is unknown blocks the move, even when the other
    // datum would match.
    if ((fromDatum != nullptr && fromId < 0) || (toDatum != nullptr && toId < 0)) {
        return false;
    }
    // The from datum is tried first, so it takes the shift when both datums use the same spheroid.
    // The null test is needed besides the id comparison, because a null datum also carries an id,
    // -1.
    if (fromDatum != nullptr && entry->m_nFromSpheroid == fromId) {
        MoveShiftToDatum(*entry, shiftRecord, fromDatum);
        return true;
    }
    if (toDatum != nullptr && entry->m_nFromSpheroid == toId) {
        MoveShiftToDatum(*entry, shiftRecord, toDatum);
        return true;
    }
    return false;
}

void LoadCatalogue(CShiftList& catalogue)
{
    // An empty catalogue finds nothing, which leaves the records as they are.
    catalogue.Load();
}

// OR-s in the shift-file checks of the projection option, the datum entries
// and the shift slots (report >= 1 only).
int CheckModelFiles(const sGeodeticSetup* setup)
{
    int flags = 0;
    if (setup->ProjectionType != 14) {
        flags |= CheckShiftFilesForCode(setup->ProjectionOptionA, nullptr, 1);
    }
    for (int i = 0; i < kSetupUsedDatumCount; ++i) {
        const unsigned char* entry = setup->DatumEntries[i].Bytes;
        // Entries are stored at number - 1 in a zeroed block, so a number of 0 marks an unused
        // entry and ends the scan.
        if (ReadRecordField<std::int32_t>(entry, kDatumEntryNumber) == 0) {
            break;
        }
        flags |= CheckShiftFilesForCode(ReadRecordField<std::int16_t>(entry, kDatumEntryTransformationCode),
                                        nullptr, 1);
    }
    for (int k = 0; k < kSetupShiftSlotCount; ++k) {
        const unsigned char* shift = setup->ShiftRecords[k].Bytes;
        // A slot that received no shift record still holds zeros, and the scan ends at the first
        // such slot.
        if (ReadRecordField<std::int32_t>(shift, kShiftFromDatum) == 0 ||
            ReadRecordField<std::int32_t>(shift, kShiftToDatum) == 0) {
            break;
        }
        flags |= CheckShiftFilesForCode(ReadRecordField<std::int32_t>(shift, kShiftTransformationCode), nullptr,
                                        1);
    }
    return flags;
}

}  // namespace

bool CompleteShiftRecordPair(CShiftList& catalogue, void* record, void* epochRecord)
{
    if (record == nullptr) {
        return false;
    }
    unsigned char* r = RecordBytes(record);
    const std::int32_t code = ReadRecordField<std::int32_t>(r, kShiftTransformationCode);
    // Only a record with a code and no type yet is completed. A record that already has a type is
    // left alone, so a second run over the same records changes nothing and returns false.
    if (code < 1 || ReadRecordField<std::int32_t>(r, kShiftTransformationType) != 0) {
        return false;
    }
    const CShiftInfo* entry = catalogue.FindById(code);
    if (entry == nullptr) {
        return false;
    }
    WriteRecordField(r, kShiftTransformationCode, static_cast<std::int32_t>(entry->m_nId));
    WriteRecordField(r, kShiftTransformationType, static_cast<std::int32_t>(entry->m_nType));
    // The epoch record is written only after the shift record has been completed, so that both
    // carry the same code and type. On each false return above it is untouched.
    if (epochRecord != nullptr) {
        std::memcpy(RecordBytes(epochRecord) + kShiftTransformationCode, r + kShiftTransformationCode, 16);
    }
    return true;
}

bool CompleteShiftRecordPair(void* record, void* epochRecord)
{
    if (record == nullptr) {
        return false;
    }
    // The catalogue is loaded anew for this one call. Code that handles several records should
    // load it once and use the overload that takes it, as SetupFromDatabase does.
    CShiftList catalogue;
    LoadCatalogue(catalogue);
    return CompleteShiftRecordPair(catalogue, record, epochRecord);
}

bool CompleteShiftRecord(void* record) { return CompleteShiftRecordPair(record, nullptr); }

bool AttachDatumShiftsToDatums(void* shiftRecord, void* fromDatum, void* toDatum)
{
    if (shiftRecord == nullptr) {
        return false;
    }
    CShiftList catalogue;
    LoadCatalogue(catalogue);
    CSpheroidList spheroids;
    spheroids.Load();
    return AttachToDatums(catalogue, spheroids, shiftRecord, fromDatum, toDatum);
}

bool AttachDatumShiftToDatum(void* shiftRecord, void* datum)
{
    // Unlike the two-datum form, this one refuses a null datum, and it does so before any list is
    // loaded.
    if (shiftRecord == nullptr || datum == nullptr) {
        return false;
    }
    CShiftList catalogue;
    LoadCatalogue(catalogue);
    CSpheroidList spheroids;
    spheroids.Load();
    // With null as the to datum the second comparison drops out: the shift goes to this datum or
    // stays in its record.
    return AttachToDatums(catalogue, spheroids, shiftRecord, datum, nullptr);
}

bool SetRdProjectionOptions(CShiftList& catalogue, const void* shiftRecord, void* projectionRecord)
{
    if (shiftRecord == nullptr || projectionRecord == nullptr) {
        return false;
    }
    unsigned char* p = RecordBytes(projectionRecord);
    // Both options must still be 0, so options already present in the record are kept. When
    // SetupFromDatabase calls this for one shift after another, the first one that sets an option
    // settles the choice.
    if (ReadRecordField<std::int32_t>(p, 0) != 14 || ReadRecordField<std::int16_t>(p, kProjectionOptionA) != 0 ||
        ReadRecordField<std::int16_t>(p, kProjectionOptionB) != 0) {
        return false;
    }
    const std::int32_t code = ReadRecordField<std::int32_t>(RecordBytes(shiftRecord), kShiftTransformationCode);
    const CShiftInfo* entry = catalogue.FindById(code);
    if (entry == nullptr) {
        return false;
    }
    const int type = entry->m_nType;
    // For example, code 30 with type 4 gives option A 130, while the same code with type 3 gives
    // 158.
    const int optionA = (type == 4 || type == 5 || type == 8 || type == 9) ? code + 100 : 158;
    WriteRecordField(p, kProjectionOptionA, static_cast<std::int16_t>(optionA));
    // When option A is not in the catalogue, option B stays 0 and the result is still true, since
    // option A has been set.
    if (const CShiftInfo* option = catalogue.FindById(optionA)) {
        WriteRecordField(p, kProjectionOptionB, static_cast<std::int16_t>(option->m_nType));
    }
    return true;
}

bool SetRdProjectionOptions(const void* shiftRecord, void* projectionRecord)
{
    if (shiftRecord == nullptr || projectionRecord == nullptr) {
        return false;
    }
    CShiftList catalogue;
    LoadCatalogue(catalogue);
    return SetRdProjectionOptions(catalogue, shiftRecord, projectionRecord);
}

bool CDatumTrafo::SetupFromDatabase(sGeodeticSetup* setup, CHdrList* headers, CSysDefList* systems,
                                    unsigned report)
{
    // This is the one failure without a message. A null system list is accepted and only skips the
    // satellite-navigation check.
    if (setup == nullptr || headers == nullptr) {
        return false;
    }
    StartGeo2Library();
    // Later steps rely on this zeroing: what a missing record would have filled reads as 0, and
    // the file checks stop at the first zero entry. After a false return the block may be partly
    // filled and should not be used.
    std::memset(setup, 0, sizeof *setup);

    // Scalars, the survey datum and the satellite-navigation requirement.
    const void* utc = headers->FindRecord(kUtcToGpsId, 1);
    setup->UtcToGps = utc != nullptr ? ReadRecordField<float>(RecordBytes(utc), 0) : 18.0F;
    const void* unit = headers->FindRecord(kSurveyUnitId, 1);
    setup->SurveyUnitFactor = unit != nullptr ? DoubleAt(unit, CHdrList::kSurveyUnitFactorOffset) : 1.0;
    // This test and the navigation test below come before this function writes to any header
    // record. The later failures return with the shift and datum records already changed.
    if (!headers->HasSurveyDatumEllipsoid()) {
        return Fail(report, kNoSurveyDatum);
    }
    setup->Wgs84DatumIndex = headers->FindWgs84DatumIndex(true);
    setup->Flags = 0;
    const int wgs84 = setup->Wgs84DatumIndex;
    // Index 0 is the survey datum itself; a positive index needs a shift to it.
    const auto wgs84Linked = [&] { return wgs84 == 0 || (wgs84 > 0 && headers->HasDatumShift(wgs84 + 1, 1)); };
    if (systems != nullptr && systems->HasSatelliteNavigation()) {
        if (!wgs84Linked()) {
            return Fail(report, kGnssNeedsWgs84);
        }
        setup->Flags |= 1;
    }

    // Complete the shift records, hang datum-bound shifts on their datums and
    // choose the RD options: over all records before any is reversed.
    const int shiftCount = headers->CountRecords(kDatumShiftId);
    {
        CShiftList catalogue;
        LoadCatalogue(catalogue);
        // The spheroid list is loaded only when the first shift of type 3 or 8900 turns up, and
        // then serves the rest of the loop.
        std::unique_ptr<CSpheroidList> spheroids;
        for (int n = 1; n <= shiftCount; ++n) {
            void* r = headers->FindRecord(kDatumShiftId, n);
            if (r == nullptr) {
                continue;
            }
            const int from = ReadRecordField<std::int32_t>(RecordBytes(r), kShiftFromDatum);
            const int to = ReadRecordField<std::int32_t>(RecordBytes(r), kShiftToDatum);
            // Completion must come first: it can turn type 0 into 3 or 8900, and the test below
            // reads the type from the record again to decide on the move.
            CompleteShiftRecordPair(catalogue, r, headers->FindDatumEpochRecord(from, to));
            void* fromDatum = headers->FindDatumEllipsoid(from);
            void* toDatum = headers->FindDatumEllipsoid(to);
            // Both datum records are required here, although AttachToDatums itself would accept
            // one of them as null.
            if (fromDatum != nullptr && toDatum != nullptr) {
                const int type = ReadRecordField<std::int32_t>(RecordBytes(r), kShiftTransformationType);
                if (type == 3 || type == 8900) {
                    if (!spheroids) {
                        spheroids = std::make_unique<CSpheroidList>();
                        spheroids->Load();
                    }
                    AttachToDatums(catalogue, *spheroids, r, fromDatum, toDatum);
                }
            }
            if (void* projection = headers->FindRecord(kProjectionId, 1)) {
                SetRdProjectionOptions(catalogue, r, projection);
            }
        }
    }

    // The datum entries and the survey spheroid.
    std::unique_ptr<CSpheroid> spheroid;
    const int datumCount = headers->CountRecords(kDatumEllipsoidId);
    for (int n = 1; n <= datumCount; ++n) {
        void* record = headers->FindRecord(kDatumEllipsoidId, n);
        if (record == nullptr) {
            continue;
        }
        // The unit is normalized in the header record itself, before the copy, so that the block's
        // entry and the spheroid built below are made from the same values.
        NormalizeDatumAxisUnit(record);
        const int number = ReadRecordField<std::int32_t>(RecordBytes(record), kDatumEntryNumber);
        // The number becomes an array index, so this test keeps the copy inside the block: datum 9
        // goes to entry 8, while 0 or 10 would fall outside.
        if (number < 1 || number > kSetupDatumEntryCount) {
            Warn(report, "Datum ellipsoid record with datum number " + std::to_string(number) +
                             " ignored: only datum numbers 1 to 9 are kept");
            continue;
        }
        // When two records carry the same datum number, the later one overwrites the earlier.
        std::memcpy(setup->DatumEntries[number - 1].Bytes, record, kDatumEntrySize);
        const double a = DoubleAt(record, kDatumEntrySemiMajorAxis);
        const double invF = DoubleAt(record, kDatumEntryInverseFlattening);
        // Only datum 1 supplies the survey spheroid, and only with a usable figure. An inverse
        // flattening of 0 builds none, and unless another record for datum 1 does, the setup ends
        // with the ellipsoid message.
        if (number == 1 && a > 1.0 && invF > 0.0) {
            const std::string name = RecordFieldText(record, kDatumEntryDatumName, kDatumEntryDatumNameSize);
            spheroid = std::make_unique<CSpheroid>(name.c_str(), a, 0.0, invF,
                                                   DoubleAt(record, kDatumEntryAxisUnitFactor),
                                                   setup->SurveyUnitFactor);
        }
    }
    if (!spheroid) {
        return Fail(report, kNoSurveyEllipsoid);
    }
    // The plain pointer is kept because the unique_ptr gives up ownership when the default slot
    // takes the spheroid, while the projection further down still needs it.
    CSpheroid* surveySpheroid = spheroid.get();
    const bool spheroidIsDefault = SetDefaultSpheroidIfNone(surveySpheroid);
    if (spheroidIsDefault) {
        spheroid.release();  // the default slot owns it now
    }

    // The shift slots: each set reversed towards datum 1, then copied.
    for (int n = 1; n <= shiftCount; ++n) {
        void* r = headers->FindRecord(kDatumShiftId, n);
        if (r == nullptr) {
            continue;
        }
        // The pair is read before the reversal because the three companion records are looked up
        // by it, and the reversal may change the numbers stored in the records.
        const int from = ReadRecordField<std::int32_t>(RecordBytes(r), kShiftFromDatum);
        const int to = ReadRecordField<std::int32_t>(RecordBytes(r), kShiftToDatum);
        void* rotationPoint = headers->FindDatumShiftQRecord(from, to);
        void* rates = headers->FindDatumEpochRecord(from, to);
        void* epoch = headers->FindDatumEpochQRecord(from, to);
        if (from == 1) {
            // The epoch record's two datum numbers travel through the reversal in a local pair and
            // are written back afterwards. Without an epoch record the reversal gets null instead.
            std::int32_t pair[2] = {0, 0};
            if (epoch != nullptr) {
                pair[0] = ReadRecordField<std::int32_t>(RecordBytes(epoch), kEpochFromDatum);
                pair[1] = ReadRecordField<std::int32_t>(RecordBytes(epoch), kEpochToDatum);
            }
            ReverseDatumShiftRecords(r, rotationPoint, rates, epoch != nullptr ? pair : nullptr);
            if (epoch != nullptr) {
                WriteRecordField(RecordBytes(epoch), kEpochFromDatum, pair[0]);
                WriteRecordField(RecordBytes(epoch), kEpochToDatum, pair[1]);
            }
        }
        // The slot follows the record's number, so a shift and its companions share one index in
        // the four arrays. Record 5 gives k = 4 and is skipped with a warning, but its header
        // records have been reversed by then.
        const int k = n - 1;
        if (k >= kSetupShiftSlotCount) {
            Warn(report, "Datum shift record " + std::to_string(n) +
                             " not used: the geodetic setup keeps at most 4 datum shifts");
            continue;
        }
        // The to datum is read again after the reversal. A shift between, say, datums 2 and 3 does
        // not end at datum 1, so its shift record is not copied.
        if (ReadRecordField<std::int32_t>(RecordBytes(r), kShiftToDatum) == 1) {
            std::memcpy(setup->ShiftRecords[k].Bytes, r, kShiftRecordSize);
        }
        if (rotationPoint != nullptr) {
            std::memcpy(setup->RotationPointRecords[k].Bytes, rotationPoint, kRotationPointRecordSize);
        }
        if (rates != nullptr) {
            std::memcpy(setup->EpochRateRecords[k].Bytes, rates, kShiftRecordSize);
        }
        if (epoch != nullptr) {
            std::memcpy(setup->EpochRecords[k].Bytes, epoch, kEpochRecordSize);
        }
    }

    // The projection and its local grid.
    setup->ProjectionType = 0;
    setup->ProjectionOptionA = 0;
    setup->ProjectionOptionB = 0;
    if (const void* projection = headers->FindRecord(kProjectionId, 1)) {
        setup->ProjectionType = ReadRecordField<std::int32_t>(RecordBytes(projection), 0);
        setup->ProjectionOptionA = ReadRecordField<std::int16_t>(RecordBytes(projection), kProjectionOptionA);
        setup->ProjectionOptionB = ReadRecordField<std::int16_t>(RecordBytes(projection), kProjectionOptionB);
        CopyName(setup, projection, kProjectionNameOffset, kProjectionNameWidth);
        if (setup->ProjectionType >= 1 && setup->ProjectionType <= 23) {
            ReadProjectionParameters(setup, headers);
        }
    }
    // This runs after the projection's name has been copied, which it may replace, and before the
    // block is handed to the projection factory.
    ReadLocalGrid(setup, headers);

    // Building the projection also tests the setup: type 0 or a null result ends in the
    // invalid-projection message. The object works on the survey spheroid, which therefore has to
    // outlive it.
    CProjection* projection =
        setup->ProjectionType == 0 ? nullptr : CreateProjectionFromSetup(setup, surveySpheroid);
    if (projection == nullptr) {
        // Once the default slot owns the spheroid, the unique_ptr no longer frees it, so this
        // failure has to release the defaults. Otherwise the unique_ptr frees it on return.
        if (spheroidIsDefault) {
            ReleaseLibraryDefaults();
        }
        return Fail(report, kInvalidProjection);
    }
    if (spheroidIsDefault) {
        // When the projection becomes the default it is left alive, together with its spheroid.
        // When it does not, it is deleted first and the defaults, which hold that spheroid, are
        // released after it.
        if (!SetDefaultProjectionIfNone(projection)) {
            delete projection;
            ReleaseLibraryDefaults();
        }
    } else {
        delete projection;  // before the spheroid it works on
        spheroid.reset();
    }

    // Model files.
    setup->ModelFileFlags = 0;
    if (report >= 1) {
        setup->ModelFileFlags |= CheckModelFiles(setup);
        // The low four bits are cleared so that the test for bit 4 below sees the chart datum's
        // result alone. They are cleared again after each height model check and so do not appear
        // in the finished flags.
        setup->ModelFileFlags &= ~0xF;
    }
    if (const void* chart = headers->FindRecord(kChartDatumId, 1)) {
        std::memcpy(&setup->ChartDatum, RecordBytes(chart) + kChartDatumRecordDefinition, sizeof setup->ChartDatum);
        std::memcpy(&setup->MeanWaterLevel, RecordBytes(chart) + kMeanWaterLevelRecordDefinition,
                    sizeof setup->MeanWaterLevel);
        const int reportMode = report >= 1 ? 1 : 0;
        setup->ModelFileFlags |= GetHeightModelFlags(&setup->ChartDatum, nullptr, reportMode);
        if ((setup->ModelFileFlags & 4) != 0 && !wgs84Linked()) {
            return Fail(report, kChartDatumNeedsWgs84);
        }
        setup->ModelFileFlags &= ~0xF;
        if (report >= 2) {
            // Mode 1 is passed only while the checks so far have set no bit of 0xCCC0. Flags of
            // 0x40 give mode 0, flags of 0x100 still give mode 1.
            const int levelMode = (setup->ModelFileFlags & 0xCCC0) == 0 ? 1 : 0;
            const int level = GetHeightModelFlags(&setup->MeanWaterLevel, nullptr, levelMode);
            setup->ModelFileFlags |= level;
            // The test uses this call's own result, not the collected flags. In contrast to the
            // chart datum, a missing WGS84 link only brings a warning here and the setup still
            // succeeds.
            if ((level & 4) != 0 && !wgs84Linked()) {
                Warn(report, GetGeodesyMessage(kMeanWaterLevelNeedsWgs84).GetString());
            }
            setup->ModelFileFlags &= ~0xF;
        }
    }
    return true;
}
