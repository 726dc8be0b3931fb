// The processor's vector intrinsics for the drawing code's AVX-512 paths.
// GCC 12 takes the undefined registers the intrinsics start from for
// uninitialised reads (its bug 105593): that warning is off for them.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
