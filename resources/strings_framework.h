// Numbered texts of the MFC-style layer itself: the messages of file and
// archive exceptions ("%1" stands for the file name) and the fallback text of
// an exception report. Including this header registers them.
#pragma once

#include "platform/mfc/string_table.h"

// File exception messages: kIdsFileExceptionBase + CFileException cause.
inline constexpr UINT kIdsFileExceptionBase = 0xF200;
// Archive exception messages: kIdsArchiveExceptionBase + CArchiveException cause.
inline constexpr UINT kIdsArchiveExceptionBase = 0xF220;
// Shown when an exception has no message of its own.
inline constexpr UINT kIdsNoErrorMessage = 0xF240;

inline constexpr AfxStringEntry kFrameworkStrings[] = {
    {kIdsFileExceptionBase + 0, "No error occurred while accessing %1."},
    {kIdsFileExceptionBase + 1, "An unexpected error occurred while accessing %1."},
    {kIdsFileExceptionBase + 2, "%1 was not found."},
    {kIdsFileExceptionBase + 3, "%1 contains an invalid path."},
    {kIdsFileExceptionBase + 4, "%1 could not be opened: too many files are open."},
    {kIdsFileExceptionBase + 5, "Access to %1 was denied."},
    {kIdsFileExceptionBase + 6, "An invalid file handle was used with %1."},
    {kIdsFileExceptionBase + 7, "%1 is the current folder and cannot be removed."},
    {kIdsFileExceptionBase + 8, "%1 could not be created: the folder is full."},
    {kIdsFileExceptionBase + 9, "A seek failed on %1."},
    {kIdsFileExceptionBase + 10, "A hardware input/output error occurred while accessing %1."},
    {kIdsFileExceptionBase + 11, "A sharing violation occurred while accessing %1."},
    {kIdsFileExceptionBase + 12, "A locking violation occurred while accessing %1."},
    {kIdsFileExceptionBase + 13, "The disk is full while accessing %1."},
    {kIdsFileExceptionBase + 14, "An attempt was made to access %1 past its end."},
    {kIdsArchiveExceptionBase + 0, "No error occurred while reading or writing %1."},
    {kIdsArchiveExceptionBase + 1, "An unexpected error occurred while reading or writing %1."},
    {kIdsArchiveExceptionBase + 2, "An attempt was made to write to %1 while reading it."},
    {kIdsArchiveExceptionBase + 3, "An attempt was made to read %1 past its end."},
    {kIdsArchiveExceptionBase + 4, "An attempt was made to read from %1 while writing it."},
    {kIdsArchiveExceptionBase + 5, "%1 has a bad format."},
    {kIdsArchiveExceptionBase + 6, "%1 contains an unexpected object."},
    {kIdsArchiveExceptionBase + 7, "%1 contains an incorrect schema."},
    {kIdsNoErrorMessage, "No error message is available."},
};

inline const AfxStringTableRegistrar kFrameworkStringsRegistrar(kFrameworkStrings);

// The data exchange's parse and range messages ("%1" and "%2" stand for the
// bounds); English in every user-interface language.
inline constexpr UINT kIdsParseInt = 0xF110;
inline constexpr UINT kIdsParseIntRange = 0xF111;
inline constexpr UINT kIdsParseUInt = 0xF112;
inline constexpr UINT kIdsParseReal = 0xF113;
inline constexpr UINT kIdsParseRealRange = 0xF114;

inline constexpr AfxStringEntry kExchangeStrings[] = {
    {kIdsParseInt, "Please enter an integer."},
    {kIdsParseIntRange, "Please enter an integer between %1 and %2."},
    {kIdsParseUInt, "Please enter a positive integer."},
    {kIdsParseReal, "Please enter a number."},
    {kIdsParseRealRange, "Please enter a number between %1 and %2."},
};

inline const AfxStringTableRegistrar kExchangeStringsRegistrar(kExchangeStrings);
