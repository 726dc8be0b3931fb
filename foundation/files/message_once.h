// A message box that is never up twice with the same text: a message raised
// again while its box is still shown (from a timer or a nested message loop)
// is dropped.
#pragma once

#include "platform/win32/types.h"

// When a box with the same text is up at the moment, 0 without a box.
// Otherwise the text is recorded as the one shown, shown with AfxMessageBox
// in the given MB_* style, the record emptied when the box closes, and the
// box's answer returned. An empty or null text is never shown (0). One record
// serves the whole process and both forms.
int ShowMessageOnce(LPCSTR text, UINT style);

// The same with the text `string_id` of the string table; a text that cannot
// be loaded counts as empty (0, no box).
int ShowMessageOnce(UINT string_id, UINT style);
