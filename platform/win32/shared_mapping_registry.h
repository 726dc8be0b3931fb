// The shared mappings of named objects' files, registered so that a peer
// that shrinks a file (ftruncate) never ends this process. Touching a page
// of a MAP_SHARED mapping past the new end of its file raises SIGBUS; the
// handler this registry installs finds the mapping the faulting address lies
// in, maps anonymous zero pages over all of it in place and marks it broken,
// and returns: the access finishes on zeros, and whoever uses the mapping
// asks SharedMappingBroken and treats the object as broken. A fault outside
// every registered mapping goes on to the handler that was there before (the
// sanitizers', or the default action); the unhandled-exception filter's own
// SIGBUS handler asks the registry first, whichever was installed last.
//
// Registration and unregistration are ordinary calls (not from a signal
// handler); the lookup the handler makes reads only atomics of a fixed table.
#pragma once

#include <cstddef>

namespace Zav::platform {

// A registered mapping's place in the table.
using SharedMappingSlot = int;
inline constexpr SharedMappingSlot kNoSharedMappingSlot = -1;
// How many mappings one process can have registered at once.
inline constexpr std::size_t kSharedMappingSlots = 8192;

// Registers the mapping of `length` bytes at `base` (page-aligned; the
// mapping covers `length` rounded up to pages) with its protection
// (PROT_* bits), installing the SIGBUS handler on the first call. Returns
// its slot, or kNoSharedMappingSlot when the table is full: the caller then
// refuses the mapping.
SharedMappingSlot RegisterSharedMapping(void* base, std::size_t length, int protection);

// Takes the mapping out of the table; call before unmapping it.
void UnregisterSharedMapping(SharedMappingSlot slot);

// Whether a fault has replaced the mapping with zero pages since it was
// registered: its object was shrunk by someone, its contents are gone.
bool SharedMappingBroken(SharedMappingSlot slot);

// For SIGBUS handlers: when `address` lies in a registered mapping, maps
// zero pages over that mapping, marks it broken and returns true (the access
// can then run again); false otherwise. Async-signal-safe.
bool RepairSharedMappingFault(const void* address) noexcept;

}  // namespace Zav::platform
