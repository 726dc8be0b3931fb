// Loading geoid and level model definitions: the conversions from the geodesy
// library's model codes to the legacy enumerations (the CGeoidInfo members
// that load by id, convert library models, read grid file headers and resolve
// model files are declared in geoid_info.h and defined in geoid_loading.cpp).
#pragma once

#include "geo2/engine/models/grid_model_parameters.h"
#include "legacy_geodesy/geoid/geoid_info.h"

// Interpolation 0 -> 10 (bilinear), 1 -> 11 (spline), 2 -> 32 (triangle
// network); anything else, also unset, 10.
int CalcOptionFromInterpolation(Zav::geo2::grid_model_parameters parameters);
// Grid file format -> file option: lldlld 10, lllldd 11, ife 12, ngs 13, nga
// 16, nrcan 17, dsbb 19, gtx 28, eednnd 20, eenndd 21, vkd 42; every other
// format and unset 10.
int FileOptionFromGridFormat(Zav::geo2::grid_model_parameters parameters);
// Grid units: degrees 0, seconds 1, metres 2, units 3; radians and unset 0.
int GeoidUnitFromGridUnits(Zav::geo2::grid_model_parameters parameters);
// Always binary (0x8000).
int ValueTypeFromShiftKind(Zav::geo2::grid_model_parameters parameters);
// -2 when the model ellipsoid is WGS 84, else -3 when it is GRS 1980 (the
// library's tests, mode 3, tolerance 0.0001), else 0.
int GeoidDatumFromEllipsoid(Zav::geo2::grid_model_parameters parameters);

// The grid header layouts read by CGeoidInfo::ReadFileHeader, in bytes.
inline constexpr int kFloatHeaderBytes = 24;   // lldlld, lllldd, eednnd, eenndd, xxdyyd, xxyydd
inline constexpr int kIfeHeaderBytes = 72;
inline constexpr int kNgsHeaderBytes = 44;
inline constexpr int kNgaHeaderBytes = 4;
inline constexpr int kNrcanHeaderBytes = 34;
inline constexpr int kSurferHeaderBytes = 56;
inline constexpr int kGtxHeaderBytes = 40;
// GTX rows and columns beyond this (or below 1) describe no grid.
inline constexpr int kMaxGtxNodesPerAxis = 10000000;
// The GTX mask value and the factor of VERTCON files (millimetres, sign).
inline constexpr double kGtxMask = -88.8888;
inline constexpr double kVertconFactor = -0.001;
