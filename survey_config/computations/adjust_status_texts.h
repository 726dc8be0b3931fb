// Display texts of the status bit sets that the computation results carry
// (computation, observation/node and result status) and the names of the
// dilution-of-precision kinds. Fixed English texts.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"

// "OK" for 0; else the texts of the set bits in table order, `separator`
// before every text but the first; the singular-node text takes `nodeId`,
// the convergence text `convergence` ("%2.2G").
CString GetAdjustStatusText(std::uint32_t flags, int nodeId, float convergence, const char* separator);
// "OK" for 0; else the first quality prefix present ("[Predicted]", "[Old]",
// "[Invalid]", "[Reset]") and the texts of the other set bits, separated.
CString GetObservationStatusText(std::uint32_t flags, const char* separator);
// "OK" for 0; "Predicted", "Old", "Invalid" or "Reset" by the first quality
// bit present; "" for any other value.
CString GetResultStatusText(std::uint32_t flags);
// "GDOP", "PDOP", "HDOP", "TDOP", "VDOP", "user", "RTCM" for 0..6; "N/A".
CString GetDopName(int kind);
// Writes the flags at offset 80 and one parameter at 84 of a status record:
// with 0x10 the node id (0x20 cleared), else with 0x20 the convergence's
// bits (0x10 cleared), else 0. Null: nothing.
void SetAdjustStatus(void* record, std::uint32_t flags, int nodeId, float convergence);
