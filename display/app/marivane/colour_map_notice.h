// What the display says of a colour map that does not load: the one line,
// the same whether the path was read from the settings at a start or chosen
// in System Properties while the display runs, said once per process and
// path.
#pragma once

#include <string>

#include "platform/mfc/mfc_string.h"

// Why no colour-map file is at `path` (CColorScale::FileAt said no): the
// system's reason, "it is a folder" or "no file is there".
std::string WhyNoColourMapAt(const CString& path);

// Says in the log, once per process and path, that the colour map at `path`
// (ANSI text, written as UTF-8) cannot be loaded, and `why` (UTF-8); the
// path stays the document's. Safe from any thread.
void SayColourMapNotLoaded(const CString& path, const std::string& why);
