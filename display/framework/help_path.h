// The HTML Help file in the language of the user interface, in the "Help"
// folder beside the program ("<name>-de.chm" ...), with English as the fallback.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// The help file for `path`, the application's help-file path (only its folder
// and its file name without extension are used): folder + "\Help\" + name +
// the language suffix + ".chm" when it exists, else with "-en" when that
// exists, else the name without suffix, not tested for existence.
CString GetLocalizedHelpPath(LPCSTR path);

// The help-file suffix of a language id ("-de" ...), chosen by its primary
// language (the low 10 bits); empty for languages without a help file.
LPCSTR GetHelpLanguageSuffix(WORD languageId);
