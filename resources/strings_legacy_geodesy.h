// Numbered texts of the legacy geodesy's names and selection lists: the
// projection type names, the datum and placeholder texts and the captions of
// empty model lists. Including this header registers them.
#pragma once

#include "platform/mfc/string_table.h"

// Each number gets a name, a table pairs the names with English texts, and the registrar at the
// end takes that table when it is constructed. The numbers fall into groups: datums, projections,
// placeholders, local grids and empty-list captions. The number is the identity, not the text: two
// entries share one wording, and one number also appears in the survey configuration's table.
inline constexpr UINT IDS_LG_SURVEY_DATUM_MODEL = 42177;  // height model of the survey datum
inline constexpr UINT IDS_LG_SECOND_DATUM = 42213;
// Reads "Survey Datum" just like IDS_LG_SURVEY_DATUM_MODEL, so a displayed text cannot be traced
// back to one of the two; compare the numbers.
inline constexpr UINT IDS_LG_SURVEY_DATUM = 42236;
// Starts a run without gaps from 42446 to 42474, so Not Applicable is offset 0 and Any Other
// Projection is offset 42474 - 42446 = 28. A new projection does not fit inside it without
// renumbering.
inline constexpr UINT IDS_LG_PROJ_NOT_APPLICABLE = 42446;
inline constexpr UINT IDS_LG_PROJ_CASSINI = 42447;
inline constexpr UINT IDS_LG_PROJ_EQUIRECTANGULAR = 42448;
inline constexpr UINT IDS_LG_PROJ_LABORDE = 42449;
// Variants A and B (IDS_LG_PROJ_HOTINE_B) are separate entries because they apply the false
// coordinates at different origins; the same parameters give different grid coordinates.
inline constexpr UINT IDS_LG_PROJ_HOTINE_A = 42450;
inline constexpr UINT IDS_LG_PROJ_LCC_1SP = 42451;
inline constexpr UINT IDS_LG_PROJ_LCC_2SP = 42452;
// Not to be confused with IDS_LG_PROJ_TM_SOUTH: this one turns the grid axes, while that one names
// the hemisphere.
inline constexpr UINT IDS_LG_PROJ_TM_SOUTH_ORIENTATED = 42453;
inline constexpr UINT IDS_LG_PROJ_GEOGRAPHICAL_GRID = 42454;
inline constexpr UINT IDS_LG_PROJ_LCC_1SP_WEST = 42455;
inline constexpr UINT IDS_LG_PROJ_LCC_BELGIUM = 42456;
inline constexpr UINT IDS_LG_PROJ_LCC_MICHIGAN = 42457;
inline constexpr UINT IDS_LG_PROJ_MERCATOR = 42458;
inline constexpr UINT IDS_LG_PROJ_NZMG = 42459;
inline constexpr UINT IDS_LG_PROJ_HOTINE_B = 42460;
inline constexpr UINT IDS_LG_PROJ_PLATE_CARREE = 42461;
inline constexpr UINT IDS_LG_PROJ_RD_STEREOGRAPHIC = 42462;
inline constexpr UINT IDS_LG_PROJ_LAEA = 42463;
inline constexpr UINT IDS_LG_PROJ_ALBERS = 42464;
inline constexpr UINT IDS_LG_PROJ_KROVAK = 42465;
inline constexpr UINT IDS_LG_PROJ_POLYCONIC = 42466;
inline constexpr UINT IDS_LG_PROJ_TUNISIA = 42467;
inline constexpr UINT IDS_LG_PROJ_STEREOGRAPHIC = 42468;
inline constexpr UINT IDS_LG_PROJ_TANGENT_PLANE = 42469;
// The two names look like a pair, but the texts differ in kind: this one reads "North Orientated",
// the next "South Hemisphere". Only the UTM pair below is split by hemisphere on both sides.
inline constexpr UINT IDS_LG_PROJ_TM_NORTH = 42470;
inline constexpr UINT IDS_LG_PROJ_TM_SOUTH = 42471;
inline constexpr UINT IDS_LG_PROJ_UTM_NORTH = 42472;
inline constexpr UINT IDS_LG_PROJ_UTM_SOUTH = 42473;
inline constexpr UINT IDS_LG_PROJ_ANY_OTHER = 42474;
inline constexpr UINT IDS_LG_DEFINED = 42623;
inline constexpr UINT IDS_LG_NONE = 42710;
inline constexpr UINT IDS_LG_NOT_AVAILABLE = 42718;
inline constexpr UINT IDS_LG_NOT_DEFINED = 42719;
inline constexpr UINT IDS_LG_NOT_USED = 42721;
inline constexpr UINT IDS_LG_NO_FILES_FOUND = 42756;
// IDS_DB_UNDEFINED has the same number, 42806, and the same text in its own table. Change both
// together, or one number would have two texts.
inline constexpr UINT IDS_LG_UNDEFINED = 42806;  // also the survey configuration's
inline constexpr UINT IDS_LG_LOCAL_GRID_POINT_AZIMUTH = 42841;
inline constexpr UINT IDS_LG_LOCAL_GRID_TWO_POINTS = 42842;
inline constexpr UINT IDS_LG_LOCAL_GRID_BIN_GRID = 42843;
// A projection numbered after the local grids, outside the run 42446 to 42474; a range test on
// that run would miss it.
inline constexpr UINT IDS_LG_PROJ_VERTICAL_PERSPECTIVE = 42844;
// Captions of empty descriptive model lists: the legacy message texts of the
// same numbers.
inline constexpr UINT IDS_LG_NO_MODEL_FILES = 43010;
inline constexpr UINT IDS_LG_NO_HEIGHT_MODEL = 43011;
inline constexpr UINT IDS_LG_NO_GEOID_MODEL = 43012;
inline constexpr UINT IDS_LG_NO_LEVEL_MODEL = 43013;

// A constant without a row here still compiles but has no text in this table. "Plate Carrée" is
// written as two literals because a hex escape takes in all hex digits that follow: \xE9e would be
// read as the single value 0xE9E, too large for a char. The stored byte 0xE9 followed by "e" is
// not valid UTF-8, so the text has to be converted before UTF-8 output.
inline constexpr AfxStringEntry kLegacyGeodesyStrings[] = {
    {IDS_LG_SURVEY_DATUM_MODEL, "Survey Datum"},
    {IDS_LG_SECOND_DATUM, "Second Datum"},
    {IDS_LG_SURVEY_DATUM, "Survey Datum"},
    {IDS_LG_PROJ_NOT_APPLICABLE, "Not Applicable"},
    {IDS_LG_PROJ_CASSINI, "Cassini-Soldner"},
    {IDS_LG_PROJ_EQUIRECTANGULAR, "Equirectangular (Spherical Earth)"},
    {IDS_LG_PROJ_LABORDE, "Laborde Oblique Mercator"},
    {IDS_LG_PROJ_HOTINE_A, "Hotine Oblique Mercator (Variant A)"},
    {IDS_LG_PROJ_LCC_1SP, "Lambert Conic Conformal (One Standard Parallel)"},
    {IDS_LG_PROJ_LCC_2SP, "Lambert Conic Conformal (Two Standard Parallels)"},
    {IDS_LG_PROJ_TM_SOUTH_ORIENTATED, "Transverse Mercator (South Orientated)"},
    {IDS_LG_PROJ_GEOGRAPHICAL_GRID, "Geographical Grid (Lat/Lon)"},
    {IDS_LG_PROJ_LCC_1SP_WEST, "Lambert Conic Conformal (1SP West Orientated)"},
    {IDS_LG_PROJ_LCC_BELGIUM, "Lambert Conic Conformal (2SP Belgium)"},
    {IDS_LG_PROJ_LCC_MICHIGAN, "Lambert Conic Conformal (2SP Michigan)"},
    {IDS_LG_PROJ_MERCATOR, "Mercator"},
    {IDS_LG_PROJ_NZMG, "New Zealand Map Grid"},
    {IDS_LG_PROJ_HOTINE_B, "Hotine Oblique Mercator (Variant B)"},
    {IDS_LG_PROJ_PLATE_CARREE, "Plate Carr\xE9" "e (Spherical Earth)"},  // Windows-1252 e acute
    {IDS_LG_PROJ_RD_STEREOGRAPHIC, "Stereographic (RDNAPTRANS)"},
    {IDS_LG_PROJ_LAEA, "Lambert Azimuthal Equal Area"},
    {IDS_LG_PROJ_ALBERS, "Albers Equal Area"},
    {IDS_LG_PROJ_KROVAK, "Krovak"},
    {IDS_LG_PROJ_POLYCONIC, "American Polyconic"},
    {IDS_LG_PROJ_TUNISIA, "Tunisia Mining Grid"},
    {IDS_LG_PROJ_STEREOGRAPHIC, "Stereographic"},
    {IDS_LG_PROJ_TANGENT_PLANE, "Tangent Plane"},
    {IDS_LG_PROJ_TM_NORTH, "Transverse Mercator (North Orientated)"},
    {IDS_LG_PROJ_TM_SOUTH, "Transverse Mercator (South Hemisphere)"},
    {IDS_LG_PROJ_UTM_NORTH, "Universal Transverse Mercator (North Hemisphere)"},
    {IDS_LG_PROJ_UTM_SOUTH, "Universal Transverse Mercator (South Hemisphere)"},
    {IDS_LG_PROJ_ANY_OTHER, "Any Other Projection"},
    {IDS_LG_DEFINED, "Defined"},
    {IDS_LG_NONE, "None"},
    {IDS_LG_NOT_AVAILABLE, "Not Available"},
    {IDS_LG_NOT_DEFINED, "Not Defined"},
    {IDS_LG_NOT_USED, "Not Used"},
    {IDS_LG_NO_FILES_FOUND, "No Files Found"},
    {IDS_LG_UNDEFINED, "Undefined"},
    {IDS_LG_LOCAL_GRID_POINT_AZIMUTH, "Local Grid (Point and Azimuth)"},
    {IDS_LG_LOCAL_GRID_TWO_POINTS, "Local Grid (Two Common Points)"},
    {IDS_LG_LOCAL_GRID_BIN_GRID, "Local Grid (P6 Seismic Bin Grid)"},
    {IDS_LG_PROJ_VERTICAL_PERSPECTIVE, "Vertical Perspective"},
    {IDS_LG_NO_MODEL_FILES, "No height model files available"},
    {IDS_LG_NO_HEIGHT_MODEL, "No height datum model available"},
    {IDS_LG_NO_GEOID_MODEL, "No geoid height model available"},
    {IDS_LG_NO_LEVEL_MODEL, "No height level model available"},
};

// Inline makes this one object for the whole program, however many sources include the header. A
// plain const object would exist once per source file, and each would register the table again.
inline const AfxStringTableRegistrar kLegacyGeodesyStringsRegistrar(kLegacyGeodesyStrings);
