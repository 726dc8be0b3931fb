// The small steps every walk of the block file is made of: whole reads of the
// count and of a head, the check that a head's data lie inside the file, and
// the step over one block. Shared by the walks and the directory rewrites.
#pragma once

#include <cstdint>

#include "platform/mfc/file.h"
#include "survey_config/blockfile/template_block.h"

namespace Zav::blockfile {

// Reads an int32 at the position; false (value untouched) when fewer than 4
// bytes were there. The position moves past what was read.
bool ReadInt32(CFile& file, std::int32_t& value);
// Reads a head at the position into `head` (zeroed first); false when fewer
// than 8 bytes were there. The position moves past what was read.
bool ReadHead(CFile& file, sBlockHead& head);
// Whether the head just read (the position at its data) has a size of 0 or
// more whose data lie wholly inside the file.
bool IsSoundHead(const CFile& file, const sBlockHead& head);
// Reads the head at the position and, when it is sound, moves past its data:
// true. False at the end of the blocks or at a bad head (the position is then
// somewhere inside that head; callers that go on seek back themselves).
bool NextSoundBlock(CFile& file, sBlockHead& head);
// Writes a head at the position.
void WriteHead(CFile& file, const sBlockHead& head);

} // namespace Zav::blockfile
