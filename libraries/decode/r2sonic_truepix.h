// The R2Sonic TruePix sections (TPX0 packets) into a two-sided side-scan
// line: channel 0 and channel 1 are the two sides. The readers are
// R2SonicSectionReader's PeekD, DecodeD0 and DecodeD1 (r2sonic_packet.h);
// this header brings the line type with them.
#pragma once

#include "libraries/decode/r2sonic_packet.h"
#include "libraries/decode/side_scan_line.h"
