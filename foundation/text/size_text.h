// File and memory sizes as short texts for lists and status lines
// ("1.5 KB", "1,206KB"). 1 KB = 1024 bytes, 1 MB = 1024 KB, 1 GB = 1024 MB.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// A size in kilobytes and up. compact set: "%.1lf" directly followed by
// "KB", "MB" or "GB" (the largest unit that keeps the number below 1024,
// at most GB): 0 gives "0.0KB", 1536 "1.5KB", 1048576 "1.0MB". compact clear:
// the kilobytes taken up to the next whole number, written in the system
// default locale's number format without its decimals, then "KB": 1023 gives
// "1KB" and 1234567 "1,206KB" under English (United States). Never fails.
CString FormatKilobytes(DWORD bytes, BOOL compact);
// The same for a 64-bit count given as its low and high 32-bit halves.
CString FormatKilobytes(DWORD low, DWORD high, BOOL compact);

// Below 1024: "%d bytes" of the count cut to an integer ("1023 bytes" for
// 1023.9); otherwise "%.1lf KB", "MB" or "GB" with a blank: 1536 gives
// "1.5 KB", 1048576 "1.0 MB".
CString FormatByteSize(double bytes);

// "%.2f" and a unit: above 1048576 bytes in MB, from 1024 in KB, else in B;
// so 1048576 gives "1024.00 KB" and 512 "512.00 B".
CString FormatByteSizeShort(int bytes);
