// The R2Sonic snippet packet (SNI0) into a beam image: the H0 header gives
// the image's values and beam count, every S1 section one beam's samples.
#pragma once

#include <cstdint>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/r2sonic_packet.h"

// False for a null image or data (nothing done). Else the image is Reset;
// false when the packet has no readable H0 or its header declares more than
// kR2SonicMaxBeams points. Then amplitude mode 0, decoder
// type 10301, ping number, sound speed and sample rate from the header (left
// filled in `header`), one beam per header point, and each S1 section of a
// beam index below the points decoded into that beam; true.
bool DecodeR2SonicSnippets(CMBEImage* image, R2SonicHeader* header, const uint8_t* data, int length);
