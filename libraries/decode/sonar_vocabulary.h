// The sonar vocabularies: manufacturer ids, model ids and decoder type codes
// with their names, the models of each manufacturer and the class of each
// decoder type (which the beam-samples decoder routes by). Fixed tables.
#pragma once

#include <string>
#include <vector>

// Names; an id not in the table gives "??".
std::string GetManufacturerName(int id);
std::string GetModelName(int id);
std::string GetDecoderTypeName(int code);
// 0 ... 24, also the ids without a name.
std::vector<int> GetManufacturerIds();
// The models of a manufacturer in table order; empty for one without models.
std::vector<int> GetModelIds(int manufacturer);
// 1 bathymetry, 2 snippets/seabed image, 3 water column, 4 side scan, 5 ping
// header/clock/runtime, 6 attitude, 7 position, 8 sub-bottom, 9 ADCP, 10 data
// output; 0 for every other code.
int DecoderTypeClass(int code);
// 10211 -> 2; 10215 and 10303 -> 1; else 0.
int GetWaterColumnTypeGroup(int code);
// All four cleared, then set for the snippet types that have them.
void GetSnippetTypeFlags(int code, bool& flag1, bool& flag2, bool& flag3, bool& flag4);
