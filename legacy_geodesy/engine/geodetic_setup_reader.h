// The record functions with which the geodetic setup is filled from the
// survey configuration's header records (CDatumTrafo::SetupFromDatabase):
// completing a datum-shift record from the shift catalogue, moving datum-bound
// shifts onto their datum records and choosing the RD projection options.
// All of them write into the caller's header records.
#pragma once

class CShiftList;

// When the 88-byte shift record's transformation code (int32 at 16) is 1 or
// more and its type (int32 at 20) 0: looks the code up in the shift catalogue
// (loaded for the call) and, when found, stores the entry's id and type in
// the record. True when the record was completed. Null: false.
bool CompleteShiftRecord(void* record);
// The same; when completed and `epochRecord` (an 88-byte "Datum Epoch"
// record) is given, the record's four int32 at bytes 16..31 are copied into
// it.
bool CompleteShiftRecordPair(void* record, void* epochRecord);
// With a catalogue the caller loaded.
bool CompleteShiftRecordPair(CShiftList& catalogue, void* record, void* epochRecord);

// Only for shift types 3 and 8900 (shifts that belong to a datum): with the
// catalogue entry of the shift's code and the spheroid list (each datum's
// spheroid found by its ellipsoid name, else by its figure), when the entry's
// from-spheroid id is the from datum's spheroid id, the from datum record
// (72 bytes) takes the entry's id and type as its code and type (int16 at 44
// and 46); else when it is the to datum's, the to datum record takes them.
// Either way the shift record's code and type become 0. Nothing changes when
// a spheroid is not found. True when the shift was moved.
bool AttachDatumShiftsToDatums(void* shiftRecord, void* fromDatum, void* toDatum);
// The one-datum form: the datum record takes the shift when the entry's
// from-spheroid id is its spheroid id.
bool AttachDatumShiftToDatum(void* shiftRecord, void* datum);

// For a "Projection" record (80 bytes) of type 14 (RD) with both options (int16
// at 76 and 78) 0: when the shift record's code is in the catalogue, option
// A := code + 100 for an entry of type 4, 5, 8 or 9, else 158; when option A
// is in the catalogue, option B := that entry's type. True when option A was
// set.
bool SetRdProjectionOptions(const void* shiftRecord, void* projectionRecord);
bool SetRdProjectionOptions(CShiftList& catalogue, const void* shiftRecord, void* projectionRecord);
