// Bounded access to the beam entries of a '7' or 'S' record held in a
// caller's buffer: the display selects one beam, and a beam count written
// by someone else must never lead it past the bytes it holds.
#pragma once

#include <cstddef>

#include "survey_config/records/live_records.h"

// The entry of the selected beam (counted from 1): zero-based entry
// min(n, beam) - 1 for both '7' and 'S' records, n the record's beam count.
// Null for another type, a null record, fewer than 80 bytes, a beam count
// of 0 or less, a beam below 1, or an entry that does not lie wholly inside
// the `length` bytes held (the table's record size).
const sEchoSounderBeamEntry* SelectBeamEntry(int type, const void* record, std::size_t length, int beam);

// The entry at a zero-based index: null under the same conditions and for an
// index outside 0..n-1. The entry is returned as a pointer into the record
// (it may be unaligned: read it with memcpy or through packed access).
const sEchoSounderBeamEntry* BeamEntryAt(int type, const void* record, std::size_t length, long long index);
