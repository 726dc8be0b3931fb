// How often the code linked into this test program read a window's state
// from the X server over the toolkit's connection: each read is a round
// trip (a request and the wait for its answer), unlike the toolkit's own
// drawing requests, which it sends without waiting. Counted are Xlib's
// XGetWindowProperty, XGetWindowAttributes and XTranslateCoordinates as the
// display's window code and the toolkit call them (window_state_reads.cpp
// defines them ahead of libX11's and passes each call on), from the first
// call of WindowStateReadsSoFar on.
#pragma once

namespace zav_test {

unsigned long WindowStateReadsSoFar();

} // namespace zav_test
