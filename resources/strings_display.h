// Numbered texts of the echo-sounder display: the English names of the S-52
// colours (ids 50260-50284, see kS52ColorNameIds for the token of each) and
// the caption of a selected multibeam system, the beam items of the beam
// dialog, the colour-name file and the names of the 16 standard colours.
// Including this header registers them.
#pragma once

#include "platform/mfc/string_table.h"

// "%s (Beam %d)": system name and selected beam.
inline constexpr UINT IDS_SYSTEM_BEAM = 2001;
// "Beam %d": one item of the beam dialog.
inline constexpr UINT IDS_BEAM_ITEM = 2002;
// The colour-name file of the standard colour combo.
inline constexpr UINT IDS_RGB_FILE_NAME = 50206;

inline constexpr AfxStringEntry kDisplayStrings[] = {
    {IDS_SYSTEM_BEAM, "%s (Beam %d)"},
    {50260, "Black"},        {50261, "White"},       {50262, "Red"},         {50263, "Light Red"},
    {50264, "Green"},        {50265, "Light Green"}, {50266, "Blue"},        {50267, "Light Blue"},
    {50268, "Cyan"},         {50269, "Light Cyan"},  {50270, "Dark Yellow"}, {50271, "Yellow"},
    {50272, "Khaki"},        {50273, "Brown"},       {50274, "Magenta"},     {50275, "Light Magenta"},
    {50276, "Beige"},        {50277, "Gray"},        {50278, "Light Gray"},  {50279, "Steel Blue"},
    {50280, "Bright Green"}, {50281, "Orange"},      {50282, "Dark Brown"},  {50284, "Purple"},
    {IDS_BEAM_ITEM, "Beam %d"},
    {IDS_RGB_FILE_NAME, "Rgb.txt"},
    {50208, "Black"},        {50210, "Navy"},        {50212, "Green"},       {50215, "Aqua"},
    {50218, "Maroon"},       {50221, "Purple"},      {50224, "Olive"},       {50226, "Silver"},
    {50228, "Gray"},         {50230, "Blue"},        {50232, "Lime"},        {50234, "Cyan"},
    {50236, "Red"},          {50238, "Fuchsia"},     {50240, "Yellow"},      {50242, "White"},
};

inline const AfxStringTableRegistrar kDisplayStringsRegistrar(kDisplayStrings);
