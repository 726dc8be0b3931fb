// Numbered texts of the echo-sounder display: the English names of the S-52
// colours (ids 50260-50284, see kS52ColorNameIds for the token of each) and
// the caption of a selected multibeam system. Including this header registers them.
#pragma once

#include "platform/mfc/string_table.h"

// "%s (Beam %d)": system name and selected beam.
inline constexpr UINT IDS_SYSTEM_BEAM = 2001;

inline constexpr AfxStringEntry kDisplayStrings[] = {
    {IDS_SYSTEM_BEAM, "%s (Beam %d)"},
    {50260, "Black"},        {50261, "White"},       {50262, "Red"},         {50263, "Light Red"},
    {50264, "Green"},        {50265, "Light Green"}, {50266, "Blue"},        {50267, "Light Blue"},
    {50268, "Cyan"},         {50269, "Light Cyan"},  {50270, "Dark Yellow"}, {50271, "Yellow"},
    {50272, "Khaki"},        {50273, "Brown"},       {50274, "Magenta"},     {50275, "Light Magenta"},
    {50276, "Beige"},        {50277, "Gray"},        {50278, "Light Gray"},  {50279, "Steel Blue"},
    {50280, "Bright Green"}, {50281, "Orange"},      {50282, "Dark Brown"},  {50284, "Purple"},
};

inline const AfxStringTableRegistrar kDisplayStringsRegistrar(kDisplayStrings);
