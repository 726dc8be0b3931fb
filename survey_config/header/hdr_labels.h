// Labels the datum and coordinate editors show beside header values: the
// name of a coordinate type and the unit name of a quantity type.
#pragma once

#include "platform/mfc/mfc_string.h"

// The coordinate type's name; followed by " Coordinates" when `coordinates`.
void GetCoordinateTypeLabel(CString& out, int coordinateType, bool coordinates);
// The unit library's long (GetUnitName) or short (GetUnitShort) name of the
// unit the quantity type is measured in.
void GetQuantityUnitLabel(CString& out, int quantityType, bool longName);
