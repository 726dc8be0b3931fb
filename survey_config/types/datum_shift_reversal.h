// Turning a stored datum shift around: the seven-parameter shift (header
// record 206), its rates (246), the extra translation (188) and the datum
// pair (247) rewritten in place to describe the shift from the former target
// datum back to the former source datum. The legacy geodesy calls these.
#pragma once

#include <cstdint>

// `shift` and `rates` point at 88-byte seven-parameter records, `translation`
// at a 40-byte translation record, `pair` at two int32; each may be null.
// Inverts translations, rotations and scale by each record's method (or, by
// the translation record's mode, moves or keeps the translations), swaps the
// datum pair of every record, negates the stored rotations and clears values
// too small to matter. Returns `translation`.
void* ReverseDatumShiftRecords(void* shift, void* translation, void* rates, std::int32_t* pair);
// The same for one seven-parameter record (may be null) and its pair (may be
// null): the record inverted by its method, swapped and cleaned.
void ReverseSingleDatumShift(void* record, std::int32_t* pair);
