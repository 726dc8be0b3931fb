// Queries over the events a recorder wrote into a recorded database: the
// first and last fix (blocks 9 and 13, or the fix chain of block 7), the
// first and last heartbeat and node event, and the recording's duration.
// Chains are linked by the offset of the next record within their block's
// data, -1 ending them; every walk ends at a short read or at a link that
// does not move forward, so hostile offsets give zeros, never a loop.
#pragma once

#include "platform/mfc/file.h"
#include "platform/win32/system_time.h"

class CHdrList;

// All outputs 0 first. From block 9's fix definition (first, last offset)
// and block 13's 24-byte fix records: the first fix (the record after it
// when its time is unset) and the last fix. A missing block or a first
// offset of -1 leaves zeros; offsets outside the file read as zeros.
void GetFixRange(CFile& file, int& firstFix, SYSTEMTIME& firstTime, int& lastFix, SYSTEMTIME& lastTime);

// Without block 12, a first node-event offset of -1 or without block 16 the
// outputs stay as they are. Otherwise both are zeroed and the chain of
// 152-byte node events in the block after block 16 gives the first set time
// and the time of the last record read.
void GetNodeEventTimeRange(CFile& file, SYSTEMTIME& firstTime, SYSTEMTIME& lastTime);

// The fix chain of block 7, starting at the offset in header record 215
// (56-byte records, time at 32), else 125 (64-byte records, time at 48).
// 0 without either record (outputs untouched). Otherwise the outputs are
// zeroed; 1 when the chain was walked to its -1, 0 when it ended otherwise.
// A single record leaves the last outputs 0.
int GetFixEventRange(CFile& file, const CHdrList& header, int& firstFix, SYSTEMTIME& firstTime, int& lastFix,
                     SYSTEMTIME& lastTime);

// The heartbeat chain of block 7 (24-byte records, time at 8) from the
// offset in header record 149; results as GetFixEventRange.
int GetHeartbeatTimeRange(CFile& file, const CHdrList& header, SYSTEMTIME& firstTime, SYSTEMTIME& lastTime);

// End minus start of the first "Meta Data" record (233, times at 16 and 56)
// in seconds; 0 without one or when either day number is 0.
double GetRecordingDuration(const CHdrList& header);
