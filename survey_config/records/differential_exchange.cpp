// The differential-correction pair: one of the two correction sets of a
// type-10 record against exchange record 102. The set carries its time only
// as seconds within the hour; the exchange time is rebuilt as the time
// nearest the set's (or the record's) time with those seconds.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "foundation/time/zav_time_parts.h"
#include "survey_config/records/exchange_converters.h"
#include "survey_config/types/record_fields.h"

namespace {

// The fields of one correction set in the record.
struct CorrectionSet {
    std::size_t Time;      // SYSTEMTIME
    std::size_t Int1;      // exchange 28
    std::size_t Doubles;   // three doubles, exchange 32, 40, 48
    std::size_t Int2;      // exchange 24
    std::size_t Seconds;   // seconds within the hour (double)
    std::uint32_t MaskBit; // in the int32 at 24
    std::int32_t Id;       // exchange set id; times 1000 when the record's flag is set
};
constexpr CorrectionSet kSet1{32, 48, 56, 80, 88, 0x1, 1};
constexpr CorrectionSet kSet2{96, 112, 120, 144, 152, 0x2, 2};

const CorrectionSet* SetOf(int set)
{
    if (set == 1 || set == 1000) {
        return &kSet1;
    }
    if (set == 2) {
        return &kSet2;
    }
    return nullptr;
}

constexpr std::size_t kRecordTime = 0;
constexpr std::size_t kRecordMask = 24;
constexpr std::size_t kRecordFlag = 28;
constexpr double kSecondsPerHour = 3600.0;

// The time nearest `t` whose seconds within the hour are `s`.
sTimeValue NearestWithSecondsInHour(const sTimeValue& t, double s)
{
    std::int32_t day = t.day;
    double hour = std::floor(t.seconds / kSecondsPerHour);
    const double e = t.seconds - kSecondsPerHour * hour - s;
    if (std::fabs(e) > 1800.0) {
        if (e > 0.0) {
            hour += 1.0;
            if (hour > 23.0) {
                hour -= 24.0;
                ++day;
            }
        } else {
            hour -= 1.0;
            if (hour < 0.0) {
                hour += 24.0;
                --day;
            }
        }
    }
    sTimeValue out{};
    out.day = day;
    out.seconds = kSecondsPerHour * hour + s;
    return out;
}

} // namespace

void DifferentialToExchange(int set, const void* record, void* exchange)
{
    std::memset(exchange, 0, kDifferentialExchangeSize);
    SetRecordField<std::int32_t>(exchange, 0, -1);
    const CorrectionSet* fields = SetOf(set);
    if (fields == nullptr) {
        return;
    }
    const bool flagged = RecordField<std::int32_t>(record, kRecordFlag) != 0;
    SetRecordField<std::int32_t>(exchange, 4, flagged ? fields->Id * 1000 : fields->Id);

    // The set's own time when its hour word is set, else the record's.
    const std::size_t timeAt = RecordField<std::uint16_t>(record, fields->Time + 8) != 0 ? fields->Time : kRecordTime;
    const sTimeValue t = SystemTimeToTimeValue(RecordField<SYSTEMTIME>(record, timeAt));
    if (Zav::TimeParts::IsSet(CZAVTime(t)) && std::isfinite(RecordField<double>(record, fields->Seconds))) {
        SetRecordField(exchange, 8, NearestWithSecondsInHour(t, RecordField<double>(record, fields->Seconds)));
    }
    SetRecordField(exchange, 24, RecordField<std::int32_t>(record, fields->Int2));
    SetRecordField(exchange, 28, RecordField<std::int32_t>(record, fields->Int1));
    std::memcpy(static_cast<unsigned char*>(exchange) + 32, static_cast<const unsigned char*>(record) + fields->Doubles,
                24);
    SetRecordField(exchange, 56, t);
}

int DifferentialFromExchange(int set, const void* exchange, void* record)
{
    const std::int32_t id = RecordField<std::int32_t>(exchange, 4);
    const SYSTEMTIME time = TimeToSystemTime(CZAVTime(RecordField<sTimeValue>(exchange, 56)));
    SetRecordField(record, kRecordTime, time);
    if (const CorrectionSet* fields = SetOf(set)) {
        SetRecordField(record, fields->Int1, RecordField<std::int32_t>(exchange, 28));
        std::memcpy(static_cast<unsigned char*>(record) + fields->Doubles,
                    static_cast<const unsigned char*>(exchange) + 32, 24);
        SetRecordField(record, fields->Seconds, std::fmod(RecordField<double>(exchange, 16), kSecondsPerHour));
        SetRecordField(record, kRecordMask, RecordField<std::uint32_t>(record, kRecordMask) | fields->MaskBit);
        SetRecordField(record, fields->Time, time);
    }
    SetRecordField<std::int32_t>(record, kRecordFlag, id == 1 || id == 2 ? 0 : 1);
    return id;
}
