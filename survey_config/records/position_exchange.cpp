// The position exchange records: the conversion of a live position record
// into record 98 with its quality record and back, and the split and join
// with the full record 165.
#include "survey_config/records/position_exchange.h"

#include <cmath>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "survey_config/records/position_records.h"

namespace {

// Converts positions between the live record and its two exchange forms. PositionToExchange and
// PositionFromExchange do the real work on fields, units and times; SplitPositionExchange and
// JoinPositionExchange only move bytes between the full record and the pair of smaller ones. The
// two functions for the full record chain these steps through zeroed local records. The correction
// age changes place on the way: a field of its own in the live record, a quality pair outside it,
// so both directions must use the same type constant.
constexpr std::int32_t kQualityCorrectionAge = 6;
// Larger coordinates have no degrees-minutes-seconds form in int32 degrees.
constexpr double kLargestAngle = 2147483520.0;

void ToDms(double degrees, BOOL latitude, sDmsAngle& angle)
{
    // The test is negated so that NaN, for which every comparison is false, also lands here
    // together with the infinities. The cleared angle keeps such values away from the integer
    // degrees.
    if (!(std::fabs(degrees) < kLargestAngle)) {
        std::memset(&angle, 0, sizeof angle);
        return;
    }
    DegreesToDms(degrees, latitude, angle, kDmsSecondsCarryLimit);
}

template <class Exchange>
void Begin(Exchange* exchange)
{
    // Clearing the whole record first also sets the reserved bytes, so no leftover memory travels
    // with it, and it gives every field skipped later a defined zero.
    std::memset(static_cast<void*>(exchange), 0, sizeof *exchange);
    exchange->Marker = -1;
}

} // namespace

void PositionToExchange(const sPositionRecord* record, sPositionExchange* exchange,
                        sPositionQualityExchange* quality)
{
    if (record == nullptr || exchange == nullptr) {
        return;
    }
    // The completion works on a copy because the caller's record is const. The ellipse is not
    // requested since the exchange forms have no field for it, but a given ellipse can still
    // supply missing deviations.
    sPositionRecord r = *record;
    CompletePositionQuality(&r, false);
    Begin(exchange);
    // With any other first reference id the coordinates are not latitude and longitude in degrees,
    // so both angles keep the zeros from Begin. The height follows its own id in the same way.
    if (r.RefId1 == 0) {
        ToDms(r.Coordinate1, TRUE, exchange->Latitude);
        ToDms(r.Coordinate2, FALSE, exchange->Longitude);
    }
    if (r.RefId3 == 0) {
        exchange->Height = static_cast<float>(r.Height);
    }
    exchange->HeightReferenceKind = r.HeightReferenceKind;
    // The exchange record has room for ten of the twelve list entries. The count below was
    // completed from all twelve, so it can be 12 while ten numbers travel.
    for (int i = 0; i < 10; ++i) {
        exchange->Satellites[i] = static_cast<std::uint8_t>(r.Satellites[i]);
    }
    for (int i = 0; i < 9; ++i) {
        exchange->FurtherSatellites[i] = static_cast<std::uint8_t>(r.FurtherSatellites[i]);
    }
    exchange->SatelliteCount = static_cast<std::uint8_t>(r.SatelliteCount);
    exchange->Carried168 = r.Carried168;
    exchange->Time = SystemTimeToTimeValue(r.Time);
    exchange->GpsTime = GpsTimeToTimeValue(r.GpsTime, 0.0);

    if (quality == nullptr) {
        return;
    }
    Begin(quality);
    quality->StdDev[0] = r.StdDevX;
    quality->StdDev[1] = r.StdDevY;
    quality->StdDev[2] = r.StdDevZ;
    for (int i = 0; i < 6; ++i) {
        quality->QualityTypes[i] = r.QualityTypes[i];
        quality->QualityValues[i] = r.QualityValues[i];
    }
    // Quality types 3, -1, -1 and so on with a correction age of 2.5 become 3, 6, -1, with 2.5 as
    // the value of the second pair. A pair of type 0 with a value other than 0 counts as used and
    // is passed over.
    if (r.CorrectionAge != 0.0f) {
        for (int i = 0; i < 6; ++i) {
            const std::int32_t type = quality->QualityTypes[i];
            if (type == -1 || (type == 0 && quality->QualityValues[i] == 0.0f)) {
                quality->QualityTypes[i] = kQualityCorrectionAge;
                quality->QualityValues[i] = r.CorrectionAge;
                break;
            }
        }
    }
    quality->Time = exchange->Time;
}

void PositionFromExchange(const sPositionExchange* exchange, const sPositionQualityExchange* quality,
                          sPositionRecord* record)
{
    if (exchange == nullptr || record == nullptr) {
        return;
    }
    sPositionRecord& r = *record;
    // Must come before the assignments below, as it wipes deviations, satellites and quality
    // pairs. Fields neither cleared nor assigned here, such as the three observation ids and
    // RefId2, keep what the caller had in them.
    ClearPositionQuality(&r);
    r.RefId1 = 0;
    r.RefId3 = 0;
    r.Coordinate1 = DmsToDegrees(exchange->Latitude);
    r.Coordinate2 = DmsToDegrees(exchange->Longitude);
    r.Height = exchange->Height;
    r.HeightReferenceKind = exchange->HeightReferenceKind;
    r.Carried168 = exchange->Carried168;
    r.SatelliteCount = exchange->SatelliteCount;
    for (int i = 0; i < 10; ++i) {
        r.Satellites[i] = exchange->Satellites[i];
    }
    for (int i = 0; i < 9; ++i) {
        r.FurtherSatellites[i] = exchange->FurtherSatellites[i];
    }
    if (quality != nullptr) {
        r.StdDevX = quality->StdDev[0];
        r.StdDevY = quality->StdDev[1];
        r.StdDevZ = quality->StdDev[2];
        // Closes the gap left by the correction age: types 3, 6, 1 become 3, 1, and the last slot
        // stays at the (-1, 0) set by the clearing. If several pairs have type 6, the last one
        // gives the age.
        int next = 0;
        for (int i = 0; i < 6; ++i) {
            if (quality->QualityTypes[i] == kQualityCorrectionAge) {
                r.CorrectionAge = quality->QualityValues[i];
                continue;
            }
            r.QualityTypes[next] = quality->QualityTypes[i];
            r.QualityValues[next] = quality->QualityValues[i];
            ++next;
        }
    }
    // Runs after the deviations, satellites and count are in place, because it derives from them.
    // The overall deviation does not travel and is rebuilt here: deviations 3, 4 and 0 give 5.
    CompletePositionQuality(&r, false);
    r.Time = TimeToSystemTime(CZAVTime(exchange->Time));
    r.GpsTime = TimeToGpsTime(CZAVTime(exchange->GpsTime), 0.0);
}

void SplitPositionExchange(const sPositionExchangeFull* full, sPositionExchange* exchange,
                           sPositionQualityExchange* quality)
{
    if (full == nullptr || exchange == nullptr) {
        return;
    }
    Begin(exchange);
    // Skips the marker and copies latitude through satellite count as one block. This relies on
    // both packed layouts, so a field moved or resized within bytes 4 to 63 changes the meaning of
    // the full record too.
    std::memcpy(reinterpret_cast<unsigned char*>(exchange) + 4, full->Position, sizeof full->Position);
    exchange->Carried168 = full->Carried168;
    exchange->Time = full->Time;
    exchange->GpsTime = full->GpsTime;
    if (quality == nullptr) {
        return;
    }
    Begin(quality);
    std::memcpy(quality->StdDev, full->StdDev, sizeof quality->StdDev);
    std::memcpy(quality->QualityTypes, full->QualityTypes, sizeof quality->QualityTypes);
    std::memcpy(quality->QualityValues, full->QualityValues, sizeof quality->QualityValues);
    quality->Time = full->Time;
}

void JoinPositionExchange(const sPositionExchange* exchange, const sPositionQualityExchange* quality,
                          sPositionExchangeFull* full)
{
    if (exchange == nullptr || full == nullptr) {
        return;
    }
    Begin(full);
    std::memcpy(full->Position, reinterpret_cast<const unsigned char*>(exchange) + 4, sizeof full->Position);
    full->Carried168 = exchange->Carried168;
    full->Time = exchange->Time;
    full->GpsTime = exchange->GpsTime;
    // Begin left the types at 0, which is not the mark for an unused pair, so they are set to -1
    // explicitly. Deviations and values stay 0.
    if (quality == nullptr) {
        for (std::int32_t& type : full->QualityTypes) {
            type = -1;
        }
        return;
    }
    std::memcpy(full->StdDev, quality->StdDev, sizeof full->StdDev);
    std::memcpy(full->QualityTypes, quality->QualityTypes, sizeof full->QualityTypes);
    std::memcpy(full->QualityValues, quality->QualityValues, sizeof full->QualityValues);
}

void PositionToExchangeFull(const sPositionRecord* record, sPositionExchangeFull* full)
{
    sPositionExchange exchange{};
    sPositionQualityExchange quality{};
    PositionToExchange(record, &exchange, &quality);
    // PositionToExchange does nothing for a null record. Without this test the caller's full
    // record would be overwritten with blank data instead of being left alone.
    if (record != nullptr) {
        JoinPositionExchange(&exchange, &quality, full);
    }
}

void PositionFromExchangeFull(const sPositionExchangeFull* full, sPositionRecord* record)
{
    if (full == nullptr) {
        return;
    }
    sPositionExchange exchange{};
    sPositionQualityExchange quality{};
    SplitPositionExchange(full, &exchange, &quality);
    PositionFromExchange(&exchange, &quality, record);
}
