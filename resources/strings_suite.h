// Numbered texts of the suite's string-resource library (JRES_GetString):
// the filter types and levels, the tide strategy kinds and the resource codes
// of the definitions. English; including this header registers them.
#pragma once

#include "platform/mfc/string_table.h"

inline constexpr AfxStringEntry kSuiteStrings[] = {
    // Filter types 0..14 (20000 + type) and 15 (20016).
    {20000, "No Filter"},
    {20001, "Mean Filter"},
    {20002, "Median Filter"},
    {20003, "Gate Filter"},
    {20004, "Spike Filter"},
    {20005, "Moving Average Filter"},
    {20006, "Weighted Mean Filter"},
    {20007, "Low-Pass Filter"},
    {20008, "High-Pass Filter"},
    {20009, "Kalman Filter"},
    {20010, "Alpha-Beta Filter"},
    {20011, "Speed Filter"},
    {20012, "Heading Filter"},
    {20013, "Position Filter"},
    {20014, "Time Filter"},
    {20016, "User Filter"},
    // Filter levels, lightest to heaviest.
    {20060, "Very Heavy"},
    {20061, "Heavy"},
    {20063, "Medium"},
    {20065, "Light"},
    {20066, "Very Light"},
    // Tide strategy kinds and resource codes.
    {20082, "Disabled"},
    {20100, "Tide Gauge"},
    {20101, "Tide Files"},
    {20115, "MWLM"},
    {20151, "None"},
    {20154, "Other"},
    {20157, "Automatic"},
    {20461, "No Tide Strategy"},
    {20464, "Closest Tide Gauge"},
    {20465, "Computed Tide"},
    {20466, "Code 2"},
    {20467, "Code 3"},
    {20468, "Code 4"},
    {20469, "Code 5"},
    {20470, "Code 6"},
    {20471, "Code 7"},
    {20472, "Code 8"},
    {20473, "Code 9"},
    {20474, "Code 10"},
    {20482, "Code 12"},
    {20484, "Code 11"},
};

inline const AfxStringTableRegistrar kSuiteStringsRegistrar(kSuiteStrings);
