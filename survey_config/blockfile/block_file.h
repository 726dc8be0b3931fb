// The template block file: an int32 block count at offset 0, then blocks of
// an 8-byte head {id, size} and their data, back to back. These operations
// find, write and walk the blocks; each list reads and writes its own block's
// data between them. Every operation works at, and moves, the file's
// position; file errors are CFile's exceptions and pass to the caller.
//
// Walks never trust a head blindly: a head whose size is negative, or whose
// data would run past the end of the file, ends the walk there, so no walk
// can loop or seek outside the file.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/file.h"
#include "survey_config/blockfile/template_block.h"

// The largest stored count FindBlock believes.
inline constexpr std::int32_t kMaxFindBlockCount = 10000;

// ---- Directory walk and block writing ------------------------------------

// Looks for the first block of `id` among the blocks that the stored count
// covers. 1: positioned at its head. 0 when absent, or when a bad head ends
// the walk first: positioned at 0. A count above 10000 gives 0 at once,
// positioned at 4.
int FindBlock(CFile& file, int id);
// FindBlock, then past the block's head and data: positioned at its end. 0
// when not found (positioned as FindBlock leaves it).
int SeekPastBlock(CFile& file, int id);
// Writes an 8-byte placeholder head (zeros) at the position and returns the
// position after it, where the block's data begin.
ULONGLONG BeginBlock(CFile& file);
// Rewrites the placeholder in front of `dataOffset` as {id, length} and moves
// to dataOffset + length, the block's end. `length` is the data written since
// BeginBlock (a block holds at most 2^31 - 1 bytes).
void EndBlock(CFile& file, ULONGLONG dataOffset, ULONGLONG length, int id);
// The stored count (0 when the file holds fewer than 4 bytes); positioned at
// 4 (or the end of a shorter file).
std::int32_t GetBlockCount(CFile& file);
// Seeks to 0 and reads the count: 0 when it is 0 or less. Otherwise reads the
// first head into `head`: 1 when a whole, sound head was read, positioned at
// the first block's data.
int FirstBlockHead(CFile& file, sBlockHead& head);
// From the data of the block that `head` describes: skips its data and reads
// the next head into `head`. 1 when a whole, sound head was read, positioned
// at its data; 0 at the end of the blocks (or at a bad head).
int NextBlockHead(CFile& file, sBlockHead& head);
// Reads the head at the position and skips its data: 1 when the head was
// whole and sound (positioned at the block's end); 0 otherwise (positioned
// where it started).
int SkipBlock(CFile& file);
// Walks the stored count of blocks from the start and stops at the end of the
// last of them: 1. 0 for a negative count (positioned at 4) and at a bad head
// (positioned at that head). A file that holds fewer blocks than its count
// stops after the last whole one with 1.
int SeekEndOfBlocks(CFile& file);

// ---- Directory rewrites (each restores the position it found) --------------

// Every block of `id`, walked to the end of the file past the stored count,
// gets id 0; sizes stay. Nothing for a file shorter than 5 bytes or a count
// of 0 or less. Returns the (restored) position.
ULONGLONG FreeBlocksOfId(CFile& file, int id);
// The same for every block whose id is neither 7 nor 15 (the event blocks).
ULONGLONG FreeBlocksExceptEvents(CFile& file);
// Writes at offset 0 the number of blocks found by walking heads to the end
// of the file (0 when the stored count is 0 or less). Returns the position.
ULONGLONG RecountBlocks(CFile& file);
// Copies block `id` (head and data) to `destination`'s position; the
// destination's count is not changed. 0 when `destination` is null or the
// block is not found, else 1.
int CopyBlock(CFile& file, CFile* destination, int id);
// Empties `blocks`, then appends every counted block after the first block of
// id 7, whole (head, then data). 1 when a block of id 7 was found.
int CollectBlocksAfterEvents(CFile& file, CByteArray& blocks);
// Appends one record of a linked chain at the position: its offset within
// the events block's data (position - dataOffset) becomes `last`, and
// `first` too when the chain was empty (first == -1); otherwise the previous
// last record's link (its first int32, at dataOffset + last) is rewritten to
// point at it. The record's own link is the caller's (-1). Returns 1.
int AppendEventRecord(CFile& file, const void* record, UINT length, int& first, int& last,
                      std::int32_t dataOffset);

// ---- Version ------------------------------------------------------------

// The int32 at the start of block 26's data; 0 when there is no block 26 or
// its data hold fewer than 4 bytes.
std::int32_t ReadVersionBlock(CFile& file);
