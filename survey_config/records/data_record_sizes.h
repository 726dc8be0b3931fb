// Sizes and time stamps of the data records that systems produce while a
// survey runs, numbered by the header-record ids ("iE…", "iT…"): the fixed
// size of each kind, the size of one record with its variable tail, and where
// its time value (and, for some kinds, a SYSTEMTIME copy of it) lies, so that
// code which stores, copies or sorts data records handles every kind alike.
#pragma once

#include <cstddef>

#include "foundation/time/zav_time.h"

// Both outs are set (either may be null): the fixed size of the id's records
// and 1 when a variable tail follows them; 0 and 0 for ids without a data
// record (header record ids such as 13, unknown ids).
void GetDataRecordFixedSize(int id, int* size, int* variable);
// The fixed size alone.
int GetDataRecordSize(int id);
// The size of `record` with its tail when the id has one and a record is
// given, else the fixed size. The tail counts are read from the record itself
// and summed in 64 bits; a negative count, or a sum that does not fit an
// int32, gives the fixed size, and so does a sum below it (the rules of 223,
// 224, 235 and 263 count from a base below the fixed size: a record is never
// sized shorter than its fixed fields). The caller holds at least the fixed
// size of bytes at `record`.
int GetDataRecordLength(int id, const void* record);
// The same for a record of which only `available` bytes are at hand (a buffer
// or a file block): 0 when the fixed part or the record with its tail does
// not fit them, so a count inside a record never sizes a copy past the bytes.
// Without a record: the fixed size.
int GetDataRecordLength(int id, const void* record, std::size_t available);

// The record's time: the time value at the id's offset; for id 242 a
// SYSTEMTIME there instead when the int32 at 4 is 0. Unset for ids without a
// time and for a null record. Returns `out`.
CZAVTime& GetDataRecordTime(CZAVTime& out, int id, const void* record);
// Stores the time value of `time` (16 zero bytes when unset) at the id's
// offset and, for the ids that carry one, its SYSTEMTIME (rounded to the
// millisecond; all zero when unset) at the copy offset. Id 242 always
// receives a time value. Nothing for other ids or a null record.
void SetDataRecordTime(int id, void* record, const CZAVTime& time);
// Zeroes the 16 bytes at the id's tail offset (98: 88, 148: 120, 165: 144,
// 227: 136, 259: 48, 261: 112) and returns true; false, nothing changed,
// for every other id and a null record.
bool ClearDataRecordTail(int id, void* record);
