// Converters between the live records of a system's data buffer and the
// exchange records, the data records numbered by header-record ids that the
// suite stores and sends (their sizes and time offsets in
// data_record_sizes.h). A forward converter (record → exchange) zeroes the
// whole exchange record and sets its int32 at 0 to -1; a reverse converter
// (exchange → record) writes only the fields it names. Times are sTimeValue
// in exchange records and SYSTEMTIME in live records (unset: all zero); GPS
// times convert with an offset of 0. Every record argument must hold the
// size its constant gives; texts are copied within their fields.
#pragma once

#include <cstddef>

// Live record and exchange record sizes of each pair.
inline constexpr std::size_t kFixRecordSize = 72;          // type 23
inline constexpr std::size_t kFixExchangeSize = 56;        // 216 "iE1000"
inline constexpr std::size_t kFixEventSize = 64;           // the event form
inline constexpr std::size_t kPpsRecordSize = 128;         // type 41
inline constexpr std::size_t kPpsExchangeSize = 152;       // 242 "iE1006"
inline constexpr std::size_t kPpsTimetagRecordSize = 176;  // type 115 ('s')
inline constexpr std::size_t kPpsTimetagExchangeSize = 216;  // 250 "iE1007"
inline constexpr std::size_t kPpsPulseRecordSize = 56;     // type 116 ('t')
inline constexpr std::size_t kPpsPulseExchangeSize = 96;   // 252 "iE1008"
inline constexpr std::size_t kDepthRecordSize = 80;        // type 48 ('0')
inline constexpr std::size_t kDepthExchangeSize = 24;      // 85 "iE14n0"
inline constexpr std::size_t kUsblRecordSize = 96;         // type 39
inline constexpr std::size_t kUsblExchangeSize = 64;       // 86 "iE16n0"
inline constexpr std::size_t kAttitudeRecordSize = 120;    // type 40
inline constexpr std::size_t kAttitudeExchangeSize = 64;   // 87 "iE17n0"
inline constexpr std::size_t kValueRecordSize = 56;        // types 11 and 86 ('V')
inline constexpr std::size_t kValueExchangeSize = 40;      // 94 "iE52nn"
inline constexpr std::size_t kValueGpsRecordSize = 56;     // a value record with an sGpsTime at 40
inline constexpr std::size_t kValueGpsExchangeSize = 64;   // 96 "iE55nn"
inline constexpr std::size_t kEphemerisRecordSize = 240;   // type 6
inline constexpr std::size_t kEphemerisExchangeSize = 256; // 115 "iT631x"
inline constexpr std::size_t kIonosphereRecordSize = 152;  // type 7
inline constexpr std::size_t kIonosphereExchangeSize = 120;  // 116 "iT632x"
inline constexpr std::size_t kMeteoRecordSize = 32;        // type 8
inline constexpr std::size_t kMeteoExchangeSize = 40;      // 117 "iT6330"
inline constexpr std::size_t kDifferentialRecordSize = 160;  // type 10
inline constexpr std::size_t kDifferentialExchangeSize = 72; // 102 "iE65nn"
inline constexpr std::size_t kP594RecordSize = 232;        // type 54 ('6')
inline constexpr std::size_t kP594ExchangeSize = 216;      // 146 "iE8600"
inline constexpr std::size_t kLaybackRecordSize = 64;      // type 69 ('E')
inline constexpr std::size_t kLaybackExchangeSize = 48;    // 152 "iE8800"

// The invalid-value marker of the attitude exchange record's qualities.
inline constexpr float kAttitudeInvalid = -999.0f;

// Fix: the fix number, the 16-byte text, a byte, an int32, the time and a
// flag. The reverse writes the text into the record's 16-byte field at 20 and
// never past it: a text of 16 characters fills the field without a
// terminator (byte 36 stays).
void FixToExchange(const void* record, void* exchange);
void FixFromExchange(const void* exchange, void* record);
// The reverse from an event form (int32 at 4, 16 bytes at 8, a text of up to
// 20 bytes at 24, int32 at 44, time at 48): 16 ← 4, 20 ← the text (at most 16
// characters, as above), 40 ← 44, 64 = 1, time at 0 ← 48.
void FixFromEvent(const void* event, void* record);

// PPS: the exchange's layout int32 at 4 is set to 1. The reverse by that
// layout: 1 copies the fields back converting both times; 0 zeroes the whole
// record, copies the six int32 and the two times unconverted; any other
// layout changes nothing.
void PpsToExchange(const void* record, void* exchange);
void PpsFromExchange(const void* exchange, void* record);
// PPS timetag and pulse: the reverse writes only when the exchange's int32 at
// 4 is 0.
void PpsTimetagToExchange(const void* record, void* exchange);
void PpsTimetagFromExchange(const void* exchange, void* record);
void PpsPulseToExchange(const void* record, void* exchange);
void PpsPulseFromExchange(const void* exchange, void* record);

// Depth: the depth as a float32; the reverse zeroes the double at 48. The
// record's time is at 2.
void DepthToExchange(const void* record, void* exchange);
void DepthFromExchange(const void* exchange, void* record);

void UsblToExchange(const void* record, void* exchange);
void UsblFromExchange(const void* exchange, void* record);

// Attitude: each quality whose validity bit (flags int32 at 68: bit 2 pitch,
// 1 roll, 0 heave) is clear exports as -999.0. The reverse clears the flags,
// sets the bit of every value other than -999.0 and writes -1 for -999.0,
// and zeroes bytes 72..103.
void AttitudeToExchange(const void* record, void* exchange);
void AttitudeFromExchange(const void* exchange, void* record);

void ValueToExchange(const void* record, void* exchange);
void ValueFromExchange(const void* exchange, void* record);
void ValueGpsToExchange(const void* record, void* exchange);
void ValueGpsFromExchange(const void* exchange, void* record);

// Ephemerides: the element at record 128 exports as its square root and
// imports squared; the satellite number (exchange 192) also goes to record 212.
void EphemerisToExchange(const void* record, void* exchange);
void EphemerisFromExchange(const void* exchange, void* record);

// Ionosphere and UTC: three doubles travel as int32; the reverse zeroes the
// record's doubles at 104, 120, 136 and 144.
void IonosphereToExchange(const void* record, void* exchange);
void IonosphereFromExchange(const void* exchange, void* record);

void MeteoToExchange(const void* record, void* exchange);
void MeteoFromExchange(const void* exchange, void* record);

// Differential correction: one of the record's two sets. `set` 1 or 1000
// takes the first set, 2 the second; the exchange set id is 1 (2) or, when
// the record's flag at 28 is not 0, 1000 (2000). The exchange time at 8 is
// the time nearest the set's time whose seconds within the hour are the
// set's. Another `set` leaves every set field of the exchange 0.
void DifferentialToExchange(int set, const void* record, void* exchange);
// Writes the record time, the set's fields, its bit in the mask at 24 and the
// flag at 28 (0 for exchange set ids 1 and 2, else 1); returns the exchange
// set id. Another `set` writes only the record time and the flag.
int DifferentialFromExchange(int set, const void* exchange, void* record);

// P5/94: texts of at most 14, 62 and 10 characters, always terminated.
void P594ToExchange(const void* record, void* exchange);
void P594FromExchange(const void* exchange, void* record);

void LaybackToExchange(const void* record, void* exchange);
void LaybackFromExchange(const void* exchange, void* record);
