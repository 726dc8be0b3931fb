// The converters between live records and exchange records: field moves and
// conversions of each pair, the invalid-value markers of attitude, the
// differential-correction time rebuilt from seconds within the hour, PPS
// layouts, texts that fill their fields, positions with their quality, and
// the settings builders as byte images.
#include "survey_config/records/exchange_converters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/time/windows_time.h"
#include "survey_config/records/position_exchange.h"
#include "survey_config/records/settings_builders.h"
#include "tests/support/system_time_fields.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Bytes;
using zav_test::RecordBytes;
using zav_test::SystemTimeFields;

// Copies the value out with memcpy because record offsets need not suit T's alignment; the depth
// time, for one, sits at offset 2. There is no bounds check, so offset plus sizeof T must stay
// within the buffer, and T must be trivially copyable.
template <class T>
T At(const Bytes& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Expected times go through the library's own conversion, so the tests compare how a converter
// uses a time and do not restate day numbers as literals.
sTimeValue TimeValue(const SYSTEMTIME& time) { return SystemTimeToTimeValue(time); }

// Compares all eight words, the day of the week included. An expected value with that word left
// unset would differ even if date and clock time agree, which is why expected times come from
// Stamp or SystemTimeFields.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A SYSTEMTIME as the converters write it (with its day of the week).
SYSTEMTIME Stamp(int hour, int minute, double seconds)
{
    return TimeToSystemTime(CZAVTime(2024, 3, 1, hour, minute, seconds));
}

// The quarter second is a whole 250 milliseconds, which SYSTEMTIME can hold, and is also exact in
// binary. The time can therefore pass through sTimeValue and back and still match byte for byte.
const SYSTEMTIME kNoon = Stamp(12, 0, 5.25);

TEST(ExchangeDepth, RoundTripThroughAFloat)
{
    RecordBytes record(kDepthRecordSize);
    record.Put(2, kNoon).Double(40, 12.5).Double(48, 7.0);
    // The 0xCC fill makes a field that the converter fails to write show up as garbage instead of
    // a plausible zero.
    Bytes exchange(kDepthExchangeSize, 0xCC);
    DepthToExchange(record.data(), exchange.data());
    EXPECT_EQ(-1, At<std::int32_t>(exchange, 0));
    // 12.5 is exact as a float, so narrowing on export and widening on the way back lose nothing
    // and plain equality holds.
    EXPECT_EQ(12.5f, At<float>(exchange, 4));
    EXPECT_EQ(TimeValue(kNoon).day, At<sTimeValue>(exchange, 8).day);
    EXPECT_DOUBLE_EQ(TimeValue(kNoon).seconds, At<sTimeValue>(exchange, 8).seconds);

    // Starts from the original record with only its time wiped. The 7.0 left at offset 48 must
    // turn into 0.0, which shows that the reverse converter writes that field although the
    // exchange record has no value for it.
    Bytes back = record.bytes();
    std::memset(back.data() + 2, 0, 16);
    DepthFromExchange(exchange.data(), back.data());
    EXPECT_DOUBLE_EQ(12.5, At<double>(back, 40));
    EXPECT_DOUBLE_EQ(0.0, At<double>(back, 48));
    EXPECT_TRUE(SameTime(kNoon, At<SYSTEMTIME>(back, 2)));
}

TEST(ExchangeTimes, UnsetTimeGoesBothWays)
{
    // The time at offset 0 stays all zero, which counts as unset. It travels as seconds of -1 and
    // must come back as an all-zero SYSTEMTIME; the 0x11 fill of the target proves that the zeros
    // are written.
    RecordBytes record(kValueRecordSize);
    record.Double(24, 3.0);
    Bytes exchange(kValueExchangeSize);
    ValueToExchange(record.data(), exchange.data());
    EXPECT_DOUBLE_EQ(-1.0, At<sTimeValue>(exchange, 24).seconds);
    Bytes back(kValueRecordSize, 0x11);
    ValueFromExchange(exchange.data(), back.data());
    EXPECT_TRUE(SameTime(SYSTEMTIME{}, At<SYSTEMTIME>(back, 0)));
    EXPECT_DOUBLE_EQ(3.0, At<double>(back, 24));
    EXPECT_EQ(0x11, back[40]);  // fields the pair does not name stay
}

TEST(ExchangeAttitude, ClearValidityBitsExportTheMarker)
{
    RecordBytes record(kAttitudeRecordSize);
    record.Put(0, kNoon).Double(24, 1.5).Double(40, -2.5).Double(56, 0.25);
    // Each quality float has one validity bit in the word at 68. The value 5 is binary 101, so the
    // floats at 32 and 64 are valid and the one at 48 is not.
    record.Float(32, 0.1f).Float(48, 0.2f).Float(64, 0.3f).Put<std::uint32_t>(68, 5);
    Bytes exchange(kAttitudeExchangeSize);
    AttitudeToExchange(record.data(), exchange.data());
    EXPECT_DOUBLE_EQ(1.5, At<double>(exchange, 8));
    EXPECT_DOUBLE_EQ(-2.5, At<double>(exchange, 16));
    EXPECT_EQ(0.1f, At<float>(exchange, 32));
    // Bit 1 is clear, so the stored 0.2 is dropped and -999 goes out in its place. On the way back
    // that marker clears bit 1 again and leaves -1 at offset 48, so the original 0.2 cannot be
    // recovered.
    EXPECT_EQ(-999.0f, At<float>(exchange, 36));
    EXPECT_EQ(0.3f, At<float>(exchange, 40));

    Bytes back(kAttitudeRecordSize, 0x55);
    AttitudeFromExchange(exchange.data(), back.data());
    EXPECT_EQ(5u, At<std::uint32_t>(back, 68));
    EXPECT_EQ(-1.0f, At<float>(back, 48));
    EXPECT_EQ(0.1f, At<float>(back, 32));
    // The 32 bytes after the validity word are cleared, and the byte at 104 shows where the
    // clearing stops. Widening the range would wipe fields that the exchange record does not
    // carry.
    for (std::size_t i = 72; i < 104; ++i) EXPECT_EQ(0, back[i]) << i;
    EXPECT_EQ(0x55, back[104]);
    EXPECT_TRUE(SameTime(kNoon, At<SYSTEMTIME>(back, 0)));

    // The target still holds the mask 5 from the previous call. It has to become 0, so the mask
    // must be rebuilt from the markers and not merged with the old bits.
    RecordBytes allInvalid(kAttitudeExchangeSize);
    allInvalid.Float(32, -999.0f).Float(36, -999.0f).Float(40, -999.0f);
    AttitudeFromExchange(allInvalid.data(), back.data());
    EXPECT_EQ(0u, At<std::uint32_t>(back, 68));
    for (std::size_t q : {32, 48, 64}) EXPECT_EQ(-1.0f, At<float>(back, q)) << q;
}

TEST(ExchangeDifferential, TimeNearestWithTheSecondsInTheHour)
{
    struct Case {
        SYSTEMTIME recordTime;
        double seconds;
        SYSTEMTIME expected;
    };
    // The correction carries only its seconds within the hour, so the hour is chosen to land
    // nearest the record time. At 12:59:50 with 10 s, 13:00:10 is 20 s away and 12:00:10 nearly an
    // hour, so the next hour wins. The second and third cases carry this over midnight in both
    // directions; 1250 s is 20:50 and stays in its hour.
    const Case cases[] = {
        {SystemTimeFields(2024, 3, 1, 12, 59, 50), 10.0, SystemTimeFields(2024, 3, 1, 13, 0, 10)},
        {SystemTimeFields(2024, 3, 1, 23, 59, 55), 20.0, SystemTimeFields(2024, 3, 2, 0, 0, 20)},
        {SystemTimeFields(2024, 3, 2, 0, 0, 10), 3590.0, SystemTimeFields(2024, 3, 1, 23, 59, 50)},
        {SystemTimeFields(2024, 3, 1, 12, 20, 0), 1250.0, SystemTimeFields(2024, 3, 1, 12, 20, 50)},
    };
    for (const Case& c : cases) {
        RecordBytes record(kDifferentialRecordSize);
        record.Put(0, c.recordTime).Double(88, c.seconds);
        Bytes exchange(kDifferentialExchangeSize);
        DifferentialToExchange(1, record.data(), exchange.data());
        const sTimeValue expected = TimeValue(c.expected);
        EXPECT_EQ(expected.day, At<std::int32_t>(exchange, 8)) << c.seconds;
        EXPECT_DOUBLE_EQ(expected.seconds, At<double>(exchange, 16)) << c.seconds;
        // The record's own time is exported at 56 as it stands; the choice of hour affects only
        // the correction time at 8.
        EXPECT_DOUBLE_EQ(TimeValue(c.recordTime).seconds, At<sTimeValue>(exchange, 56).seconds);
    }
}

TEST(ExchangeDifferential, SetTimeSetIdsAndTheReverse)
{
    RecordBytes record(kDifferentialRecordSize);
    record.Put(0, SystemTimeFields(2024, 3, 1, 10, 0, 0));
    // This time differs from the record's 10:00 so that the source of the hour is visible. With
    // 1800 s in the hour the result is 11 * 3600 + 1800 = 41400, which is 11:30; an hour taken
    // from the record time could not give that.
    record.Put(96, SystemTimeFields(2024, 3, 1, 11, 30, 0));  // set 2's own time, hour word set
    record.Int32(112, 7).Double(120, 1.0).Double(128, 2.0).Double(136, 3.0).Int32(144, 9).Double(152, 1800.0);
    Bytes exchange(kDifferentialExchangeSize);
    DifferentialToExchange(2, record.data(), exchange.data());
    EXPECT_EQ(2, At<std::int32_t>(exchange, 4));
    // The two integers swap order on export: the one at 144 goes first, to 24, and the one at 112
    // follows at 28. The distinct values 9 and 7 would expose a mix-up.
    EXPECT_EQ(9, At<std::int32_t>(exchange, 24));
    EXPECT_EQ(7, At<std::int32_t>(exchange, 28));
    EXPECT_DOUBLE_EQ(3.0, At<double>(exchange, 48));
    EXPECT_DOUBLE_EQ(11 * 3600.0 + 1800.0, At<double>(exchange, 16));

    // A nonzero value at 28 multiplies the exported set id by 1000: set 1 becomes 1000 and set 2
    // becomes 2000. The caller may also pass 1000 itself, which selects set 1 and is not scaled
    // again.
    record.Int32(28, 1);
    DifferentialToExchange(1, record.data(), exchange.data());
    EXPECT_EQ(1000, At<std::int32_t>(exchange, 4));
    DifferentialToExchange(1000, record.data(), exchange.data());
    EXPECT_EQ(1000, At<std::int32_t>(exchange, 4));
    DifferentialToExchange(2, record.data(), exchange.data());
    EXPECT_EQ(2000, At<std::int32_t>(exchange, 4));
    // An unknown set still produces a defined record: the marker -1 followed by zeros. The buffer
    // holds the previous export, so the loop also proves that old contents are cleared.
    DifferentialToExchange(5, record.data(), exchange.data());
    EXPECT_EQ(-1, At<std::int32_t>(exchange, 0));
    for (std::size_t i = 4; i < kDifferentialExchangeSize; ++i) EXPECT_EQ(0, exchange[i]) << i;

    // Reverse: id 1000 sets the flag; id 1 clears it.
    RecordBytes in(kDifferentialExchangeSize);
    // The correction time is given as seconds of the day, 8 * 3600 + 42 = 28842. The reverse
    // converter keeps only the part within the hour, so 42 is expected at offset 88.
    in.Int32(4, 1000).Put(56, TimeValue(SystemTimeFields(2024, 3, 1, 8, 0, 0))).Double(16, 8 * 3600.0 + 42.0);
    in.Int32(28, 5).Double(32, 0.5);
    Bytes back(kDifferentialRecordSize);
    // The return value is the id read from the exchange record, not the set number passed in: the
    // later call passes set 2 and gets 1 back.
    EXPECT_EQ(1000, DifferentialFromExchange(1, in.data(), back.data()));
    EXPECT_EQ(1, At<std::int32_t>(back, 28));
    EXPECT_EQ(1, At<std::int32_t>(back, 24));
    EXPECT_EQ(5, At<std::int32_t>(back, 48));
    EXPECT_DOUBLE_EQ(42.0, At<double>(back, 88));
    // The time from offset 56 of the exchange record is written twice, as the record's time at 0
    // and again at 32, and the two copies must agree.
    EXPECT_TRUE(SameTime(At<SYSTEMTIME>(back, 0), At<SYSTEMTIME>(back, 32)));
    in.Int32(4, 1);
    EXPECT_EQ(1, DifferentialFromExchange(2, in.data(), back.data()));
    EXPECT_EQ(0, At<std::int32_t>(back, 28));
    // The same target is used for both calls on purpose. The word at 24 was 1 after set 1 and is 3
    // after set 2, so both sets are marked present; a fresh buffer here would not show that the
    // first mark survives.
    EXPECT_EQ(3, At<std::int32_t>(back, 24));
}

TEST(ExchangeEphemeris, SquareRootElementAndIntegers)
{
    RecordBytes record(kEphemerisRecordSize);
    record.Int32(16, 17).Double(128, 4.0).Int32(72, -3).Double(232, 6.5).Double(80, 1.0).Double(120, 6.0);
    Bytes exchange(kEphemerisExchangeSize);
    EphemerisToExchange(record.data(), exchange.data());
    // The exchange record holds the square root of the value at 128, so 4.0 leaves as 2.0 and is
    // squared again on return. A copy without the root would give the other side a wrong value
    // with no error.
    EXPECT_DOUBLE_EQ(2.0, At<double>(exchange, 104));
    EXPECT_DOUBLE_EQ(17.0, At<double>(exchange, 192));
    EXPECT_DOUBLE_EQ(-3.0, At<double>(exchange, 48));
    EXPECT_DOUBLE_EQ(6.0, At<double>(exchange, 96));
    Bytes back(kEphemerisRecordSize);
    EphemerisFromExchange(exchange.data(), back.data());
    EXPECT_DOUBLE_EQ(4.0, At<double>(back, 128));
    EXPECT_EQ(17, At<std::int32_t>(back, 16));
    // The one exported integer, carried as a double at 192, is written back to two places, 16 and
    // 212. Code that changes one of them must keep the other equal.
    EXPECT_EQ(17, At<std::int32_t>(back, 212));
    EXPECT_EQ(-3, At<std::int32_t>(back, 72));
}

TEST(ExchangeIonosphere, IntegersAndClearedDoubles)
{
    RecordBytes record(kIonosphereRecordSize);
    record.Double(96, 18.9).Double(128, -2.5).Double(112, 1e12).Double(16, 0.125);
    Bytes exchange(kIonosphereExchangeSize);
    IonosphereToExchange(record.data(), exchange.data());
    // The conversion cuts toward zero and does not round: 18.9 gives 18, and -2.5 gives -2 where
    // rounding down would give -3. The lost fraction stays lost, so the reverse yields 18.0.
    EXPECT_EQ(18, At<std::int32_t>(exchange, 24));
    EXPECT_EQ(-2, At<std::int32_t>(exchange, 28));
    EXPECT_EQ(INT32_MAX, At<std::int32_t>(exchange, 32));  // clipped, never undefined
    EXPECT_DOUBLE_EQ(0.125, At<double>(exchange, 40));
    Bytes back(kIonosphereRecordSize, 0x7F);
    IonosphereFromExchange(exchange.data(), back.data());
    EXPECT_DOUBLE_EQ(18.0, At<double>(back, 96));
    // These doubles have no counterpart in the exchange record and must be set to zero. The 0x7F
    // fill would otherwise leave a large nonzero number in each.
    for (std::size_t d : {104, 120, 136, 144}) EXPECT_DOUBLE_EQ(0.0, At<double>(back, d)) << d;
}

TEST(ExchangePps, ReverseByLayout)
{
    RecordBytes record(kPpsRecordSize);
    record.Int32(0, 10).Int32(4, 11).Int32(8, 12).Int32(12, 13).Put(16, kNoon);
    record.Put(32, Stamp(12, 0, 6)).Byte(50, 9).Int32(80, 14).Int32(84, 15).Int32(124, 16);
    Bytes exchange(kPpsExchangeSize);
    PpsToExchange(record.data(), exchange.data());
    // The forward converter writes the layout number 1 at offset 4; the reverse converter reads it
    // to decide how to interpret the rest.
    EXPECT_EQ(1, At<std::int32_t>(exchange, 4));
    EXPECT_EQ(10, At<std::int32_t>(exchange, 24));
    EXPECT_EQ(14, At<std::int32_t>(exchange, 16));
    EXPECT_EQ(16, At<std::int32_t>(exchange, 88));

    // Layout 1: every field back, the times converted.
    Bytes back(kPpsRecordSize);
    PpsFromExchange(exchange.data(), back.data());
    // Compares the whole record, so each field set above must survive and each byte left at zero
    // must still be zero.
    EXPECT_EQ(record.bytes(), back);

    // Layout 0: cleared first, six int32 and two raw times.
    Bytes layout0 = exchange;
    std::memset(layout0.data() + 4, 0, 4);
    Bytes dirty(kPpsRecordSize, 0xEE);
    PpsFromExchange(layout0.data(), dirty.data());
    EXPECT_EQ(10, At<std::int32_t>(dirty, 0));
    EXPECT_EQ(15, At<std::int32_t>(dirty, 84));
    // Layout 0 has no field for offset 124, so the 16 present in the exchange bytes is ignored and
    // the cleared zero remains. The same goes for the byte at 50.
    EXPECT_EQ(0, At<std::int32_t>(dirty, 124));
    EXPECT_EQ(0, dirty[50]);
    EXPECT_EQ(0, std::memcmp(dirty.data() + 16, exchange.data() + 32, 16));  // unconverted

    // Any other layout: nothing changes.
    Bytes layout2 = exchange;
    // Only the low byte of the int32 is changed. On the little-endian layout this turns the stored
    // 1 into 2, because the other three bytes are already zero.
    layout2[4] = 2;
    Bytes untouched(kPpsRecordSize, 0xEE);
    PpsFromExchange(layout2.data(), untouched.data());
    EXPECT_EQ(Bytes(kPpsRecordSize, 0xEE), untouched);
}

TEST(ExchangePps, TimetagAndPulseReverseOnlyWithZeroAt4)
{
    RecordBytes record(kPpsTimetagRecordSize);
    record.Int32(24, 1).Int32(36, 4).Put(8, kNoon).Byte(171, 0x5A);
    Bytes exchange(kPpsTimetagExchangeSize);
    PpsTimetagToExchange(record.data(), exchange.data());
    // The round trip works only because the forward converter leaves zero at offset 4. With any
    // other value there, shown below with 1, the reverse returns without touching the target.
    Bytes back(kPpsTimetagRecordSize);
    PpsTimetagFromExchange(exchange.data(), back.data());
    EXPECT_EQ(record.bytes(), back);
    exchange[4] = 1;
    Bytes untouched(kPpsTimetagRecordSize, 3);
    PpsTimetagFromExchange(exchange.data(), untouched.data());
    EXPECT_EQ(Bytes(kPpsTimetagRecordSize, 3), untouched);

    RecordBytes pulse(kPpsPulseRecordSize);
    pulse.Int32(20, 8).Put(40, kNoon);
    Bytes pulseExchange(kPpsPulseExchangeSize);
    PpsPulseToExchange(pulse.data(), pulseExchange.data());
    Bytes pulseBack(kPpsPulseRecordSize);
    PpsPulseFromExchange(pulseExchange.data(), pulseBack.data());
    EXPECT_EQ(pulse.bytes(), pulseBack);
}

TEST(ExchangeFix, SixteenCharacterTextFillsItsFieldOnly)
{
    RecordBytes record(kFixRecordSize);
    // The text takes all 16 bytes from 20 to 35 and so has no terminator. The 0x77 right behind it
    // shows up in the exchange record at 24, yet is not brought back by the reverse converter.
    record.Int32(16, 42).Text(20, "ABCDEFGHIJKLMNOP").Byte(36, 0x77).Int32(40, 3).Int32(64, 8).Put(0, kNoon);
    Bytes exchange(kFixExchangeSize);
    FixToExchange(record.data(), exchange.data());
    // The length is passed explicitly because the full field has no terminating zero; reading it
    // as a C string would run on into the next byte.
    EXPECT_EQ(std::string("ABCDEFGHIJKLMNOP"), std::string(reinterpret_cast<const char*>(exchange.data() + 8), 16));
    EXPECT_EQ(0x77, exchange[24]);
    Bytes back(kFixRecordSize);
    back[36] = 0x99;
    FixFromExchange(exchange.data(), back.data());
    EXPECT_EQ(0, std::memcmp(back.data() + 20, "ABCDEFGHIJKLMNOP", 16));
    EXPECT_EQ(0x99, back[36]);  // never overwritten
    EXPECT_EQ(42, At<std::int32_t>(back, 16));
    EXPECT_EQ(8, At<std::int32_t>(back, 64));
    EXPECT_TRUE(SameTime(kNoon, At<SYSTEMTIME>(back, 0)));

    // A shorter text is terminated.
    RecordBytes shortText(kFixExchangeSize);
    shortText.Text(8, "ABC");
    Bytes filled(kFixRecordSize, 'x');
    FixFromExchange(shortText.data(), filled.data());
    EXPECT_EQ(std::string("ABC"), std::string(reinterpret_cast<const char*>(filled.data() + 20)));
    // The three characters and their terminator fill offsets 20 to 23. The untouched 'x' at 24
    // shows that copying ends there and the rest of the field is not padded.
    EXPECT_EQ('x', filled[24]);

    // The event form: a 20-byte text of which 16 characters are taken.
    RecordBytes event(kFixEventSize);
    // The 20 characters run from 24 to 43 with no terminator and the next integer starts at 44, so
    // a converter that looked for the end of the text would read past the field.
    event.Int32(4, 5).Text(24, "0123456789ABCDEFGHIJ").Int32(44, 6).Put(48, TimeValue(kNoon));
    Bytes fromEvent(kFixRecordSize);
    fromEvent[36] = 0x99;
    FixFromEvent(event.data(), fromEvent.data());
    EXPECT_EQ(0, std::memcmp(fromEvent.data() + 20, "0123456789ABCDEF", 16));
    EXPECT_EQ(0x99, fromEvent[36]);
    EXPECT_EQ(5, At<std::int32_t>(fromEvent, 16));
    EXPECT_EQ(6, At<std::int32_t>(fromEvent, 40));
    // None of the fields put into the event holds a 1, so FixFromEvent supplies this value itself.
    EXPECT_EQ(1, At<std::int32_t>(fromEvent, 64));
    EXPECT_TRUE(SameTime(kNoon, At<SYSTEMTIME>(fromEvent, 0)));
}

TEST(ExchangeP594, TextsStayTerminatedWithinTheirLengths)
{
    RecordBytes record(kP594RecordSize);
    // All three texts fill their record fields with no terminator. The exports keep 14, 62 and 10
    // characters and end each with a zero, so the shorter forms can be read as C strings; the cut
    // characters do not come back in the reverse.
    record.Text(20, std::string(20, 'a')).Text(92, std::string(64, 'b')).Text(188, std::string(12, 'c'));
    record.Double(40, 1.25).Int32(208, 3);
    Bytes exchange(kP594ExchangeSize);
    P594ToExchange(record.data(), exchange.data());
    EXPECT_EQ(std::string(14, 'a'), std::string(reinterpret_cast<const char*>(exchange.data() + 4)));
    EXPECT_EQ(std::string(62, 'b'), std::string(reinterpret_cast<const char*>(exchange.data() + 76)));
    EXPECT_EQ(std::string(10, 'c'), std::string(reinterpret_cast<const char*>(exchange.data() + 172)));
    EXPECT_DOUBLE_EQ(1.25, At<double>(exchange, 24));
    EXPECT_EQ(3, At<std::int32_t>(exchange, 192));
    Bytes back(kP594RecordSize);
    P594FromExchange(exchange.data(), back.data());
    EXPECT_EQ(std::string(14, 'a'), std::string(reinterpret_cast<const char*>(back.data() + 20)));
    EXPECT_EQ(3, At<std::int32_t>(back, 208));
}

TEST(ExchangeMisc, UsblValueGpsMeteoLayback)
{
    RecordBytes usbl(kUsblRecordSize);
    // The widths cross over: the double at 24 is exported as a float and the float at 68 as a
    // double. Both values are exact in either width, so the whole record can be compared
    // afterwards.
    usbl.Double(24, 1.5).Float(68, 2.5f).Int32(76, 9).Put(0, kNoon);
    Bytes usblExchange(kUsblExchangeSize);
    UsblToExchange(usbl.data(), usblExchange.data());
    EXPECT_EQ(1.5f, At<float>(usblExchange, 4));
    EXPECT_DOUBLE_EQ(2.5, At<double>(usblExchange, 32));
    Bytes usblBack(kUsblRecordSize);
    UsblFromExchange(usblExchange.data(), usblBack.data());
    EXPECT_EQ(usbl.bytes(), usblBack);

    RecordBytes value(kValueGpsRecordSize);
    value.Double(24, 4.0).Float(32, 0.5f).Put(40, sGpsTime{2300, 0, 1000.0});
    Bytes valueExchange(kValueGpsExchangeSize);
    ValueGpsToExchange(value.data(), valueExchange.data());
    // The GPS time is exported as a time value converted with 0.0 as the second argument. The
    // reverse must use the matching conversion, or week and seconds would not return as 2300 and
    // 1000.
    EXPECT_EQ(GpsTimeToTimeValue(sGpsTime{2300, 0, 1000.0}, 0.0).day, At<sTimeValue>(valueExchange, 8).day);
    Bytes valueBack(kValueGpsRecordSize);
    ValueGpsFromExchange(valueExchange.data(), valueBack.data());
    EXPECT_EQ(2300, At<sGpsTime>(valueBack, 40).week);
    EXPECT_DOUBLE_EQ(1000.0, At<sGpsTime>(valueBack, 40).seconds);

    RecordBytes meteo(kMeteoRecordSize);
    meteo.Float(16, 1.0f).Float(28, 4.0f).Put(0, kNoon);
    Bytes meteoExchange(kMeteoExchangeSize);
    MeteoToExchange(meteo.data(), meteoExchange.data());
    EXPECT_EQ(4.0f, At<float>(meteoExchange, 16));
    Bytes meteoBack(kMeteoRecordSize);
    MeteoFromExchange(meteoExchange.data(), meteoBack.data());
    EXPECT_EQ(meteo.bytes(), meteoBack);

    RecordBytes layback(kLaybackRecordSize);
    layback.Double(40, 12.0).Put(0, kNoon);
    Bytes laybackExchange(kLaybackExchangeSize);
    LaybackToExchange(layback.data(), laybackExchange.data());
    EXPECT_DOUBLE_EQ(12.0, At<double>(laybackExchange, 24));
    EXPECT_EQ(TimeValue(kNoon).day, At<sTimeValue>(laybackExchange, 32).day);
}

// ---- Positions -----------------------------------------------------------------

sPositionRecord Position()
{
    // The zero start matters: RefId1 stays 0, and PositionToExchange fills the angles only in that
    // case.
    sPositionRecord r{};
    r.Time = kNoon;
    r.GpsTime = sGpsTime{2300, 0, 500.0};
    r.Coordinate1 = 52.5;
    r.Coordinate2 = -4.25;
    r.Height = 12.0;
    r.HeightReferenceKind = 1;
    r.Satellites[0] = 3;
    r.Satellites[1] = 7;
    r.FurtherSatellites[0] = 30;
    r.SatelliteCount = 3;
    r.StdDevX = r.StdDevY = r.StdDevZ = 0.5f;
    // All six quality pairs are in use, so there is no free one for the correction age. Tests that
    // need a free pair set its type to -1 themselves.
    for (int i = 0; i < 6; ++i) {
        r.QualityTypes[i] = 2;
        r.QualityValues[i] = 1.0f + i;
    }
    r.CorrectionAge = 3.5f;
    return r;
}

TEST(ExchangePosition, CorrectionAgeOnlyIntoAnUnsetPair)
{
    sPositionRecord r = Position();
    sPositionExchange exchange{};
    sPositionQualityExchange quality{};
    PositionToExchange(&r, &exchange, &quality);
    for (int type : quality.QualityTypes) EXPECT_EQ(2, type);

    // With pairs 3 and 4 both free, only the first takes the correction age, as type 6 with value
    // 3.5. Pair 4 keeps -1, so the age is never exported twice.
    r.QualityTypes[3] = -1;
    r.QualityTypes[4] = -1;
    PositionToExchange(&r, &exchange, &quality);
    EXPECT_EQ(6, quality.QualityTypes[3]);
    EXPECT_EQ(3.5f, quality.QualityValues[3]);
    EXPECT_EQ(-1, quality.QualityTypes[4]);
    EXPECT_EQ(-1, quality.Marker);
    EXPECT_EQ(exchange.Time.day, quality.Time.day);
}

TEST(ExchangePosition, RoundTripThroughAnglesAndQuality)
{
    sPositionRecord r = Position();
    // Frees the last pair so that the correction age can travel in it. The reverse takes it out
    // again: CorrectionAge returns as 3.5 and the pair goes back to -1, not to type 6.
    r.QualityTypes[5] = -1;
    sPositionExchange exchange{};
    sPositionQualityExchange quality{};
    PositionToExchange(&r, &exchange, &quality);
    EXPECT_EQ('N', exchange.Latitude.hemisphere);
    EXPECT_EQ(52, exchange.Latitude.degrees);
    // The half degree of 52.5 becomes 30 minutes. The sign of a coordinate moves into the
    // hemisphere letter, so -4.25 is exported with 'W'.
    EXPECT_EQ(30, exchange.Latitude.minutes);
    EXPECT_EQ('W', exchange.Longitude.hemisphere);
    EXPECT_EQ(12.0f, exchange.Height);
    EXPECT_EQ(3, exchange.Satellites[0]);
    EXPECT_EQ(30, exchange.FurtherSatellites[0]);
    EXPECT_EQ(3, exchange.SatelliteCount);

    sPositionRecord back{};
    // Starts with nonzero ids to tell apart what the reverse converter resets from what it keeps:
    // the reference ids become 0 while ObsId1 stays 77.
    back.ObsId1 = 77;
    back.RefId1 = 5;
    back.RefId3 = 5;
    PositionFromExchange(&exchange, &quality, &back);
    EXPECT_EQ(77, back.ObsId1);
    EXPECT_EQ(0, back.RefId1);
    EXPECT_EQ(0, back.RefId3);
    // A tolerance is needed because the coordinate has been split into angle parts and put
    // together again, which can change the last bits of the double.
    EXPECT_NEAR(52.5, back.Coordinate1, 1e-9);
    EXPECT_NEAR(-4.25, back.Coordinate2, 1e-9);
    EXPECT_EQ(3.5f, back.CorrectionAge);
    EXPECT_EQ(2, back.QualityTypes[4]);
    EXPECT_EQ(-1, back.QualityTypes[5]);
    EXPECT_TRUE(SameTime(kNoon, back.Time));
    EXPECT_EQ(2300, back.GpsTime.week);

    // Without a first reference id of 0 the angles are not exported.
    r.RefId1 = 4;
    // The exchange record still holds the angles of the previous export, so the zeros below prove
    // they are cleared. A null quality pointer is allowed and leaves that part out.
    PositionToExchange(&r, &exchange, nullptr);
    EXPECT_EQ(0, exchange.Latitude.degrees);
    EXPECT_EQ(0, exchange.Latitude.hemisphere);
}

TEST(ExchangePosition, FullRecordSplitAndJoin)
{
    sPositionRecord r = Position();
    sPositionExchangeFull full{};
    PositionToExchangeFull(&r, &full);
    EXPECT_EQ(-1, full.Marker);
    EXPECT_EQ(0.5f, full.StdDev[2]);
    sPositionExchange exchange{};
    sPositionQualityExchange quality{};
    SplitPositionExchange(&full, &exchange, &quality);
    sPositionExchangeFull joined{};
    JoinPositionExchange(&exchange, &quality, &joined);
    // A bytewise comparison covers every field and the padding, so splitting and joining must be
    // exact inverses. It relies on both structures starting zeroed.
    EXPECT_EQ(0, std::memcmp(&full, &joined, sizeof full));

    // The target still holds the joined quality from before. Without a quality record its types
    // must be reset to -1, the mark of an unused pair, and its deviations to 0.
    JoinPositionExchange(&exchange, nullptr, &joined);
    for (int type : joined.QualityTypes) EXPECT_EQ(-1, type);
    EXPECT_EQ(0.0f, joined.StdDev[0]);

    sPositionRecord back{};
    PositionFromExchangeFull(&full, &back);
    EXPECT_NEAR(52.5, back.Coordinate1, 1e-9);
}

TEST(ExchangePosition, CoordinatesWithoutAnAngleFormStayZero)
{
    sPositionRecord r = Position();
    // Neither a huge value nor a NaN can be turned into degrees; the converter has to detect both
    // before converting to integers, and leave the angle at zero.
    r.Coordinate1 = 1e300;
    r.Coordinate2 = std::nan("");
    sPositionExchange exchange{};
    PositionToExchange(&r, &exchange, nullptr);
    EXPECT_EQ(0, exchange.Latitude.degrees);
    EXPECT_EQ(0, exchange.Longitude.hemisphere);
}

// ---- Builders --------------------------------------------------------------------

RecordBytes Definition()
{
    // Each field gets a different number so that the expected images below reveal where it went.
    // The two names start 11 bytes apart, which leaves room for ten characters and a terminator.
    RecordBytes d(kSensorDefinitionSize);
    d.Int32(0, 54).Int32(4, 21).Text(8, "SONAR").Int32(28, 3).Int32(32, 4).Int32(40, 5).Int32(44, 6);
    d.Text(79, "0123456789").Text(90, "abcdefghij");
    return d;
}

TEST(SettingsBuilders, SonarSettingsAsByteImages)
{
    RecordBytes source(kSonarSourceSize);
    source.Double(32, 2.0).Int32(56, 77);
    // Outputs are filled with 0xFF and then compared whole with zero-based images, so the builder
    // must write every byte, gaps included.
    Bytes head(kSonarHeadSize, 0xFF);
    Bytes settings(kSonarSettingsSize, 0xFF);
    sSonarNames72 names72;
    std::memset(&names72, 0xFF, sizeof names72);
    // The temporary from Definition() lives until the end of this full expression, so its data
    // pointer is valid for the call but must not be kept by the builder.
    BuildSonarSettings(Definition().data(), source.data(), head.data(), settings.data(), &names72);

    EXPECT_EQ(RecordBytes(kSonarHeadSize).Int32(0, 21).Int32(4, 6).Int32(12, 1).Int32(36, 8).Int32(40, 2).Int32(44, 2)
                  .Int32(48, 3).bytes(),
              head);
    // The single source value 77 appears three times, at 16, 20 and 24. The 5 at 60 comes from
    // offset 40 of the definition, and the 3 at 8 from offset 28.
    EXPECT_EQ(RecordBytes(kSonarSettingsSize).Int32(0, 21).Int32(4, 6).Int32(8, 3).Int32(12, 1).Int32(16, 77)
                  .Int32(20, 77).Int32(24, 77).Float(52, 1485.0f).Float(56, 2970.0f).Int32(60, 5).Int32(68, 1)
                  .bytes(),
              settings);
    EXPECT_EQ(RecordBytes(72).Int32(4, 21).Int32(8, 6).Int32(12, 4).Text(16, "0123456789").Text(27, "abcdefghij")
                  .bytes(),
              Bytes(names72.Bytes, names72.Bytes + 72));

    sSonarNames36 names36;
    // The pointer type selects the overload. The 36-byte form lacks the leading int32 of the
    // 72-byte one, so its fields sit four bytes earlier: the names start at 12 and 23 instead of
    // 16 and 27.
    BuildSonarSettings(Definition().data(), source.data(), head.data(), settings.data(), &names36);
    EXPECT_EQ(RecordBytes(36).Int32(0, 21).Int32(4, 6).Int32(8, 4).Text(12, "0123456789").Text(23, "abcdefghij")
                  .bytes(),
              Bytes(names36.Bytes, names36.Bytes + 36));
}

TEST(SettingsBuilders, LaybackSettingsAsByteImages)
{
    RecordBytes source(kLaybackSourceSize);
    source.Int32(0, 31).Int32(4, 32).Int32(48, 33);
    RecordBytes settings(kSonarSettingsSize);
    settings.Float(16, 1.0f).Float(20, 3.0f).Float(52, 1500.0f).Float(56, 0.5f).Int32(60, 34);
    sSonarNames72 other{};
    std::memcpy(other.Bytes, RecordBytes(72).Int32(12, 35).Text(16, "first").Text(27, "second").data(), 72);
    Bytes definition(kSensorDefinitionSize, 0xFF);
    Bytes layback(kLaybackSettingsRecordSize, 0xFF);
    BuildLaybackSettings(source.data(), settings.data(), &other, definition.data(), layback.data());
    EXPECT_EQ(RecordBytes(kSensorDefinitionSize).Int32(0, 97).Int32(4, 31).Text(8, "LAYBACK").Int32(28, 33)
                  .Int32(32, 35).Int32(40, 34).Int32(44, 32).Text(79, "first").Text(90, "second").bytes(),
              definition);
    // The 1485.0 is the builder's own constant, as no input holds it; the 1500 from the settings
    // enters only as its reciprocal at offset 32.
    EXPECT_EQ(RecordBytes(kLaybackSettingsRecordSize).Int32(0, 97).Int32(4, 31).Double(8, 1485.0)
                  .Double(32, 1.0 / 1500.0).Float(56, 2.0f).bytes(),
              layback);

    sSonarNames36 other36{};
    std::memcpy(other36.Bytes, RecordBytes(36).Int32(8, 36).Text(12, "x").Text(23, "y").data(), 36);
    BuildLaybackSettings(source.data(), settings.data(), &other36, definition.data(), layback.data());
    EXPECT_EQ(36, At<std::int32_t>(definition, 32));
    // The definition still holds "second" from the first call, so reading back exactly "y" shows
    // that the shorter name is terminated.
    EXPECT_EQ(std::string("y"), std::string(reinterpret_cast<const char*>(definition.data() + 90)));
}

TEST(SettingsBuilders, ValuePairs)
{
    RecordBytes in(kValuePairInSize);
    in.Double(0, 1.0).Double(8, 2.0).Double(16, 3.0).Byte(24, 4).Byte(25, 5).Int32(28, 6);
    Bytes out(kValuePairOutSize, 0xAA);
    ReorderValuePair(2, in.data(), out.data());
    // Selector 2 swaps the first two doubles, moves the third to 24 and widens the byte 5 to a
    // double at 32. Offset 16 is cleared, while the three padding bytes after 40 keep their 0xAA.
    EXPECT_EQ(RecordBytes(kValuePairOutSize).Double(0, 2.0).Double(8, 1.0).Double(24, 3.0).Double(32, 5.0)
                  .Byte(40, 4).Byte(41, 0xAA).Byte(42, 0xAA).Byte(43, 0xAA).Int32(44, 6).bytes(),
              out);
    ReorderValuePair(0x10002, in.data(), out.data());  // compared as 16 bits
    EXPECT_DOUBLE_EQ(2.0, At<double>(out, 0));
    ReorderValuePair(1, in.data(), out.data());
    // Selector 1 places the values differently: the first slot becomes 0.0 and the second input
    // moves to 16.
    EXPECT_DOUBLE_EQ(0.0, At<double>(out, 0));
    EXPECT_DOUBLE_EQ(2.0, At<double>(out, 16));
    // A null input must simply return; getting past this line is the whole check.
    ReorderValuePair(1, nullptr, out.data());

    RecordBytes copyIn(kValuePairCopyInSize);
    copyIn.Double(0, 7.0).Double(8, 8.0).Byte(16, 9).Int32(20, 10);
    Bytes copied(kValuePairOutSize, 0xAA);
    CopyValuePair(0, copyIn.data(), copied.data());
    // The copy keeps the order of the two doubles and zeroes offsets 16 to 39, again leaving the
    // padding at 41 to 43 alone.
    EXPECT_EQ(RecordBytes(kValuePairOutSize).Double(0, 7.0).Double(8, 8.0).Byte(40, 9).Byte(41, 0xAA).Byte(42, 0xAA)
                  .Byte(43, 0xAA).Int32(44, 10).bytes(),
              copied);
}

}  // namespace
