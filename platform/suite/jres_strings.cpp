// JRES_GetString over the program's numbered string table. Including the
// suite's strings header here registers its texts with every program that
// links the lookup.
#include "platform/suite/jres_strings.h"

#include "platform/mfc/string_table.h"
#include "resources/strings_suite.h"

LPCSTR JRES_GetString(int id)
{
    if (id < 0) {
        return "";
    }
    LPCSTR text = AfxFindString(static_cast<UINT>(id));
    return text != nullptr ? text : "";
}
