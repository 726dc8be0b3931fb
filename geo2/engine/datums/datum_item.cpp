// The datum-level authority, whose code arrives as text from WKT and tables.
#include "geo2/engine/datums/datum_item.h"

#include "foundation/text/string_conversion.h"

namespace Zav::geo2 {

void datum_item::set_authority(const std::string& text, const std::string& code_text)
{
    datum_.set_authority(authority(text, str_to_int(code_text, -1)));
}

}  // namespace Zav::geo2
