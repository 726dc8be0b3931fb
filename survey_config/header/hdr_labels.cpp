// Coordinate-type and quantity-unit labels from the type vocabularies and the
// unit library.
#include "survey_config/header/hdr_labels.h"

#include "platform/suite/unit_library.h"
#include "survey_config/types/enumeration_texts.h"
#include "survey_config/units/quantity_types.h"

void GetCoordinateTypeLabel(CString& out, int coordinateType, bool coordinates)
{
    out = GetCoordinateTypeName(coordinateType, 0);
    if (coordinates) {
        out += " Coordinates";
    }
}

void GetQuantityUnitLabel(CString& out, int quantityType, bool longName)
{
    const int code = GetUnitLibraryCode(quantityType);
    out = longName ? GetUnitName(code) : GetUnitShort(code);
}
