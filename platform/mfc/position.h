// POSITION: the opaque iterator of the framework's lists and maps (a node
// address in disguise), and the start marker of a map iteration.
#pragma once

struct ZavPositionTag;
using POSITION = ZavPositionTag*;

#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1L))
