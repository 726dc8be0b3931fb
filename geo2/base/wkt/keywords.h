// The one table of texts the geodesy library reads from and writes into WKT:
// node keywords, method and projection words, parameter names, model kinds,
// code texts, authority names and the delimiters of the syntax. They are
// compile-time constants, so no user can see one before it exists and
// nothing runs at start-up; keys built from other entries are joined at
// compile time and checked against their literal text.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Zav::geo2::wkt::keywords {

namespace detail {

/// The concatenation of the referenced texts, built at compile time into a
/// static array of its own (so the view never dangles).
template <const std::string_view&... Parts>
struct joined {
    // The sum of the lengths without a terminator: "molodensky", "_" and "badekas" give 10 + 1 + 7
    // = 18. At least one part is needed, as a sum over an empty pack does not compile.
    static constexpr std::size_t size = (Parts.size() + ...);
    // Filled by a lambda that is called on the spot, so the array is a constant. The braces after
    // out set all characters to zero, and the extra element is for the terminator.
    static constexpr std::array<char, size + 1> chars = [] {
        std::array<char, size + 1> out{};
        std::size_t i = 0;
        // The index runs on across the parts, in the order of the template arguments: "molodensky"
        // fills 0 to 9, "_" goes to 10 and "badekas" to 11 to 17.
        for (std::string_view part : {Parts...})
            for (char c : part)
                out[i++] = c;
        // Lies outside the view's length, so comparisons ignore it, yet data() can still be read
        // as a C string, as with the plain literals below.
        out[size] = '\0';
        return out;
    }();
    // The parts are template arguments by reference, so they must be objects with static storage,
    // such as the constants below, and not literals or locals.
    static constexpr std::string_view value{chars.data(), size};
};

}  // namespace detail

// ---- 1. Delimiters of the text syntax --------------------------------------
inline constexpr std::string_view quote = "\"";
// strip_blanks and quoted_words_identifier accept both quote characters but use character literals
// of their own, so a change here would not reach them.
inline constexpr std::string_view apostrophe = "'";
// The square form. For parentheses the formatter calls open_parenthesis and close_parenthesis;
// this table has no entry for them.
inline constexpr std::string_view open_bracket = "[";
inline constexpr std::string_view close_bracket = "]";
inline constexpr std::string_view comma = ",";
inline constexpr std::string_view equals = "=";
/// The joiner of composed keys.
inline constexpr std::string_view joiner = "_";
// The formatter does not use this entry: its tokens refer to a std::string by address, so it keeps
// a line break of its own.
inline constexpr std::string_view line_feed = "\n";
/// The indentation unit of pretty output.
inline constexpr std::string_view indent = "    ";

// ---- 2. WKT 1 node keywords -------------------------------------------------
inline constexpr std::string_view param_mt = "PARAM_MT";
// The node keywords of this section are in capitals. The read-only tree compares them exactly, so
// a node written as geogcs is not found by GEOGCS.
inline constexpr std::string_view concat_mt = "CONCAT_MT";
inline constexpr std::string_view inverse_mt = "INVERSE_MT";
inline constexpr std::string_view passthrough_mt = "PASSTHROUGH_MT";
inline constexpr std::string_view projcs = "PROJCS";
inline constexpr std::string_view geogcs = "GEOGCS";
inline constexpr std::string_view geoccs = "GEOCCS";
inline constexpr std::string_view vert_cs = "VERT_CS";
inline constexpr std::string_view compd_cs = "COMPD_CS";
inline constexpr std::string_view fitted_cs = "FITTED_CS";
inline constexpr std::string_view local_cs = "LOCAL_CS";
// One of the eight default inline keywords. The option list and the formatter's lookup both work
// in lower case, so the capitals here do no harm to the match.
inline constexpr std::string_view authority = "AUTHORITY";
inline constexpr std::string_view axis = "AXIS";
// Also the ending of LOCAL_DATUM and VERT_DATUM, so a search inside a keyword would confuse the
// three. Of them, VERT_DATUM alone is a default inline keyword.
inline constexpr std::string_view datum = "DATUM";
inline constexpr std::string_view local_datum = "LOCAL_DATUM";
inline constexpr std::string_view parameter = "PARAMETER";
inline constexpr std::string_view primem = "PRIMEM";
inline constexpr std::string_view projection_name = "PROJECTION_NAME";
// PROJECTION_NAME begins with this text. An exact comparison keeps the two apart, but a test of
// whether a keyword starts with PROJECTION accepts both.
inline constexpr std::string_view projection = "PROJECTION";
// As an inline keyword it also keeps its nested nodes on the line: an AUTHORITY inside SPHEROID
// then gets no line break, while under the pretty preset, which has no inline keywords, it starts
// a new line.
inline constexpr std::string_view spheroid = "SPHEROID";
inline constexpr std::string_view towgs84 = "TOWGS84";
inline constexpr std::string_view unit = "UNIT";
inline constexpr std::string_view vert_datum = "VERT_DATUM";

// ---- 3. Axis directions -----------------------------------------------------
inline constexpr std::string_view axis_north = "NORTH";
// The directions are in capitals and carry the axis_ prefix in their names because the lower-case
// words north, south, east and west are separate entries further down. The two sets don't compare
// equal.
inline constexpr std::string_view axis_south = "SOUTH";
inline constexpr std::string_view axis_east = "EAST";
inline constexpr std::string_view axis_west = "WEST";
inline constexpr std::string_view axis_up = "UP";
inline constexpr std::string_view axis_down = "DOWN";
inline constexpr std::string_view axis_other = "OTHER";

// ---- 4. Extension nodes and the fields of METADATA --------------------------
inline constexpr std::string_view extension = "EXTENSION";
// Differs from the lower-case "transformation" in case as well as length, so neither is found
// inside the other by a case-sensitive search.
inline constexpr std::string_view transform = "TRANSFORM";
inline constexpr std::string_view metadata = "METADATA";
// Names as common as version, source, code and text are easily hidden by a local or a parameter,
// so write them with keywords:: in front, as format_options.cpp does for its entries.
inline constexpr std::string_view version = "version";
inline constexpr std::string_view source = "source";
inline constexpr std::string_view code = "code";
inline constexpr std::string_view t = "t";
inline constexpr std::string_view comment = "comment";
inline constexpr std::string_view timestamp = "timestamp";
inline constexpr std::string_view zav_id = "zav_id";
// In capitals like BBOX and unlike the field names above; "equal_area" does not contain it in a
// case-sensitive search.
inline constexpr std::string_view area = "AREA";
inline constexpr std::string_view bbox = "BBOX";

// ---- 5. Transformation method words and PARAM_MT method names ---------------
inline constexpr std::string_view affine = "affine";
// A single word that also begins "geocentric_translation". Looking for it inside a method name
// finds both, so a test for the full name has to come first where they must differ.
inline constexpr std::string_view geocentric = "geocentric";
inline constexpr std::string_view geographic = "geographic";
inline constexpr std::string_view topocentric = "topocentric";
inline constexpr std::string_view ellipsoid = "ellipsoid";
inline constexpr std::string_view polynomial = "polynomial";
// Written out although polynomial and transformation exist as entries. Editing one of those words
// does not change this text, and no assertion below ties them together.
inline constexpr std::string_view polynomial_transformation = "polynomial_transformation";
// Also a plain literal, independent of the norway, offshore and interpolation entries that spell
// its parts.
inline constexpr std::string_view norway_offshore_interpolation = "norway_offshore_interpolation";
inline constexpr std::string_view longitude_rotation = "longitude_rotation";
inline constexpr std::string_view geocentric_translation = "geocentric_translation";
// The ending of the time_dependent_, time_specific_ and molodensky_badekas_ names as well. A
// search inside a name has to try those longer forms first; the same holds for position_vector.
inline constexpr std::string_view coordinate_frame = "coordinate_frame";
inline constexpr std::string_view position_vector = "position_vector";
inline constexpr std::string_view time_dependent_coordinate_frame = "time_dependent_coordinate_frame";
inline constexpr std::string_view time_dependent_position_vector = "time_dependent_position_vector";
inline constexpr std::string_view time_specific_coordinate_frame = "time_specific_coordinate_frame";
inline constexpr std::string_view time_specific_position_vector = "time_specific_position_vector";
inline constexpr std::string_view interpolation = "interpolation";
inline constexpr std::string_view translation = "translation";
inline constexpr std::string_view offset = "offset";
inline constexpr std::string_view slope = "slope";
inline constexpr std::string_view grid = "grid";
inline constexpr std::string_view geoid = "geoid";
inline constexpr std::string_view vertical = "vertical";
// The suffix is in the constant's name alone. The value is the four-character text "null", so the
// view is neither empty nor a null pointer.
inline constexpr std::string_view null_method = "null";
inline constexpr std::string_view helmert = "helmert";
inline constexpr std::string_view standard = "standard";
inline constexpr std::string_view molodensky = "molodensky";
inline constexpr std::string_view badekas = "badekas";
inline constexpr std::string_view iterative = "iterative";
inline constexpr std::string_view abridged = "abridged";
inline constexpr std::string_view general = "general";
inline constexpr std::string_view reversible = "reversible";
inline constexpr std::string_view complex = "complex";
inline constexpr std::string_view nadcon = "nadcon";
inline constexpr std::string_view ntv2 = "ntv2";
inline constexpr std::string_view osnt = "osnt";
inline constexpr std::string_view norway = "norway";
inline constexpr std::string_view offshore = "offshore";
inline constexpr std::string_view shift = "shift";
// A literal like tin_shift below, not joined from grid and shift, so it has to be edited by hand
// if those change.
inline constexpr std::string_view grid_shift = "grid_shift";
inline constexpr std::string_view tin_shift = "tin_shift";
// Joined from 10 + 1 + 7 characters to 18. The parts, and joiner too, must be declared above this
// line, since their contents are read while compiling.
inline constexpr std::string_view molodensky_badekas = detail::joined<molodensky, joiner, badekas>::value;
// Differs from the 3d form in the next-to-last character alone, so comparing a shortened name such
// as "geographic_offset" can't tell them apart.
inline constexpr std::string_view geographic_offset_2d = "geographic_offset_2d";
inline constexpr std::string_view geographic_offset_3d = "geographic_offset_3d";
// The word order is part of the key: the qualifier comes first here and in the next two, while
// "badekas" follows "molodensky". This one has 8 + 1 + 10 = 19 characters.
inline constexpr std::string_view abridged_molodensky = detail::joined<abridged, joiner, molodensky>::value;
inline constexpr std::string_view iterative_molodensky = detail::joined<iterative, joiner, molodensky>::value;
inline constexpr std::string_view standard_molodensky = detail::joined<standard, joiner, molodensky>::value;
// A composed key may serve as a part of another one, because its view refers to a static array
// too: 18 + 1 + 15 gives 34 characters. It contains both shorter keys, molodensky_badekas and
// position_vector.
inline constexpr std::string_view molodensky_badekas_position_vector =
    detail::joined<molodensky_badekas, joiner, position_vector>::value;
// The same scheme with the 16 characters of coordinate_frame: 18 + 1 + 16 = 35.
inline constexpr std::string_view molodensky_badekas_coordinate_frame =
    detail::joined<molodensky_badekas, joiner, coordinate_frame>::value;

// ---- 6. Projection name words -----------------------------------------------
inline constexpr std::string_view lambert = "lambert";
inline constexpr std::string_view krovak = "krovak";
inline constexpr std::string_view gauss = "gauss";
inline constexpr std::string_view kruger = "kruger";
inline constexpr std::string_view boaga = "boaga";
inline constexpr std::string_view mercator = "mercator";
inline constexpr std::string_view hotine = "hotine";
inline constexpr std::string_view laborde = "laborde";
inline constexpr std::string_view albers = "albers";
inline constexpr std::string_view bonne = "bonne";
inline constexpr std::string_view cassini = "cassini";
inline constexpr std::string_view soldner = "soldner";
inline constexpr std::string_view stereographic = "stereographic";
inline constexpr std::string_view engineering = "engineering";
inline constexpr std::string_view tangent = "tangent";
inline constexpr std::string_view transverse = "transverse";
inline constexpr std::string_view oblique = "oblique";
inline constexpr std::string_view polar = "polar";
inline constexpr std::string_view pole = "pole";
inline constexpr std::string_view pseudo = "pseudo";
inline constexpr std::string_view web = "web";
inline constexpr std::string_view auxiliary = "auxiliary";
inline constexpr std::string_view polyconic = "polyconic";
inline constexpr std::string_view equidistant = "equidistant";
// Begins with "azimuth", which is a parameter name of its own further down, so a prefix test for
// the parameter would accept this word too.
inline constexpr std::string_view azimuthal = "azimuthal";
inline constexpr std::string_view cylindrical = "cylindrical";
inline constexpr std::string_view spherical = "spherical";
inline constexpr std::string_view hyperbolic = "hyperbolic";
inline constexpr std::string_view perspective = "perspective";
inline constexpr std::string_view orthographic = "orthographic";
inline constexpr std::string_view conformal = "conformal";
inline constexpr std::string_view conic = "conic";
// Contains an underscore, unlike new_zealand with its blank, so it does not match a name whose
// underscores have already been turned into blanks.
inline constexpr std::string_view equal_area = "equal_area";
inline constexpr std::string_view orientated = "orientated";
inline constexpr std::string_view modified = "modified";
// Spelled one_sp because a C++ identifier can't begin with a digit. The text is lower-case, so a
// name ending in 1SP must be lowered before the comparison.
inline constexpr std::string_view one_sp = "1sp";
inline constexpr std::string_view two_sp = "2sp";
// Lower-case, unlike axis_north. It also begins "northing", as east begins "easting", so looking
// for the bare word inside a parameter name finds those as well.
inline constexpr std::string_view north = "north";
inline constexpr std::string_view east = "east";
inline constexpr std::string_view south = "south";
inline constexpr std::string_view west = "west";
inline constexpr std::string_view center = "center";
inline constexpr std::string_view origin = "origin";
inline constexpr std::string_view point = "point";
inline constexpr std::string_view belgium = "belgium";
inline constexpr std::string_view michigan = "michigan";
/// With a blank: it matches names whose underscores became blanks.
inline constexpr std::string_view new_zealand = "new zealand";
inline constexpr std::string_view swiss = "swiss";
inline constexpr std::string_view tunisia = "tunisia";
inline constexpr std::string_view guam = "guam";
inline constexpr std::string_view carree = "carree";
// "variant_rc" begins with this text; a prefix test for it matches both.
inline constexpr std::string_view variant = "variant";

// ---- 7. Ellipsoid, matrix, Helmert, polynomial and grid-file parameters -----
inline constexpr std::string_view semi_major = "semi_major";
// Also the ending of src_semi_minor and tgt_semi_minor; the same goes for semi_major. Comparing
// whole names keeps the ellipsoid's own axis apart from the prefixed ones.
inline constexpr std::string_view semi_minor = "semi_minor";
inline constexpr std::string_view flattening = "flattening";
inline constexpr std::string_view inverse = "inverse";
inline constexpr std::string_view num_row = "num_row";
inline constexpr std::string_view num_col = "num_col";
// Ends in its own underscore, so a row, elt_separator and a column follow directly: row 0 and
// column 1 give elt_0_1. Adding the joiner after it would double the underscore.
inline constexpr std::string_view elt_prefix = "elt_";
/// The "_" between row and column of a matrix element name; the same text
/// as the joiner but a constant of its own.
inline constexpr std::string_view elt_separator = "_";
inline constexpr std::string_view dim = "dim";
inline constexpr std::string_view dx = "dx";
inline constexpr std::string_view dy = "dy";
inline constexpr std::string_view dz = "dz";
inline constexpr std::string_view src_semi_major = "src_semi_major";
inline constexpr std::string_view src_semi_minor = "src_semi_minor";
inline constexpr std::string_view tgt_semi_major = "tgt_semi_major";
inline constexpr std::string_view tgt_semi_minor = "tgt_semi_minor";
inline constexpr std::string_view rotation = "rotation";
inline constexpr std::string_view x_offset = "x_offset";
inline constexpr std::string_view y_offset = "y_offset";
inline constexpr std::string_view z_offset = "z_offset";
inline constexpr std::string_view ex = "ex";
inline constexpr std::string_view ey = "ey";
inline constexpr std::string_view ez = "ez";
inline constexpr std::string_view cx = "cx";
inline constexpr std::string_view cy = "cy";
inline constexpr std::string_view cz = "cz";
inline constexpr std::string_view ppm = "ppm";
// The seven rate_ names repeat the texts of dx, dy, dz, ex, ey, ez and ppm behind "rate_". They
// are literals, so renaming one of a pair leaves the other as it was.
inline constexpr std::string_view rate_dx = "rate_dx";
inline constexpr std::string_view rate_dy = "rate_dy";
inline constexpr std::string_view rate_dz = "rate_dz";
inline constexpr std::string_view rate_ex = "rate_ex";
inline constexpr std::string_view rate_ey = "rate_ey";
inline constexpr std::string_view rate_ez = "rate_ez";
inline constexpr std::string_view rate_ppm = "rate_ppm";
inline constexpr std::string_view t_0 = "t_0";
inline constexpr std::string_view t_trans = "t_trans";
inline constexpr std::string_view option = "option";
// Many longer names end in this word, among them src_factor, tgt_factor, scale_factor and
// x_factor, so it has to be compared as a whole name.
inline constexpr std::string_view factor = "factor";
inline constexpr std::string_view src_factor = "src_factor";
inline constexpr std::string_view tgt_factor = "tgt_factor";
// A capital, as is coefficients_b, where the rest of this section is lower-case. A name lowered
// before the lookup would no longer equal it.
inline constexpr std::string_view coefficients_a = "A";
inline constexpr std::string_view coefficients_b = "B";
inline constexpr std::string_view v = "v";
inline constexpr std::string_view u = "u";
inline constexpr std::string_view type = "type";
inline constexpr std::string_view position = "position";
inline constexpr std::string_view height = "height";
inline constexpr std::string_view depth = "depth";
inline constexpr std::string_view coordinates = "coordinates";
inline constexpr std::string_view transformation = "transformation";
inline constexpr std::string_view accuracy = "accuracy";
inline constexpr std::string_view matrix = "matrix";
inline constexpr std::string_view affine_zyx = "affine_zyx";
inline constexpr std::string_view helmert_ra = "helmert_ra";
inline constexpr std::string_view variant_rc = "variant_rc";
// Shared by the six composed file keys below. Changing it changes all of them at once, and the
// assertions at the end then stop the build.
inline constexpr std::string_view difference_file = "difference_file";
/// "and" is a C++ alternative token, hence the suffix.
inline constexpr std::string_view and_word = "and";
inline constexpr std::string_view latitude = "latitude";
inline constexpr std::string_view longitude = "longitude";
inline constexpr std::string_view easting = "easting";
inline constexpr std::string_view northing = "northing";
// 8 + 1 + 15 = 24 characters. The combined key below does not contain this one, because
// "_and_longitude" stands between "latitude" and "_difference_file".
inline constexpr std::string_view latitude_difference_file = detail::joined<latitude, joiner, difference_file>::value;
inline constexpr std::string_view longitude_difference_file =
    detail::joined<longitude, joiner, difference_file>::value;
// Ends with the whole longitude key, so "difference_file" occurs once: 8 + 1 + 3 + 1 + 25 = 38
// characters. A search for longitude_difference_file inside a name therefore finds this key too.
inline constexpr std::string_view latitude_and_longitude_difference_file =
    detail::joined<latitude, joiner, and_word, joiner, longitude_difference_file>::value;
inline constexpr std::string_view easting_difference_file = detail::joined<easting, joiner, difference_file>::value;
inline constexpr std::string_view northing_difference_file = detail::joined<northing, joiner, difference_file>::value;
// Built like the latitude and longitude pair: 7 + 1 + 3 + 1 + 24 = 36 characters, with
// northing_difference_file as its ending.
inline constexpr std::string_view easting_and_northing_difference_file =
    detail::joined<easting, joiner, and_word, joiner, northing_difference_file>::value;
inline constexpr std::string_view transformation_accuracy = detail::joined<transformation, joiner, accuracy>::value;

// ---- 8. Projection parameter names ------------------------------------------
inline constexpr std::string_view latitude_of_origin = "latitude_of_origin";
inline constexpr std::string_view longitude_of_origin = "longitude_of_origin";
// The inserted "false_" means that latitude_of_origin is not contained in this name; the two can't
// be mistaken for each other even by a substring search.
inline constexpr std::string_view latitude_of_false_origin = "latitude_of_false_origin";
inline constexpr std::string_view latitude_of_center = "latitude_of_center";
inline constexpr std::string_view longitude_of_center = "longitude_of_center";
// Contained in pseudo_standard_parallel_1, so a substring search for this name would also pick up
// the pseudo one.
inline constexpr std::string_view standard_parallel_1 = "standard_parallel_1";
inline constexpr std::string_view standard_parallel_2 = "standard_parallel_2";
inline constexpr std::string_view pseudo_standard_parallel_1 = "pseudo_standard_parallel_1";
inline constexpr std::string_view central_meridian = "central_meridian";
inline constexpr std::string_view initial_longitude = "initial_longitude";
inline constexpr std::string_view radius_of_auxiliary_sphere = "radius_of_auxiliary_sphere";
inline constexpr std::string_view latitude_of_1st_point = "latitude_of_1st_point";
inline constexpr std::string_view longitude_of_1st_point = "longitude_of_1st_point";
inline constexpr std::string_view latitude_of_2nd_point = "latitude_of_2nd_point";
inline constexpr std::string_view longitude_of_2nd_point = "longitude_of_2nd_point";
// Has no number at its end, so neither standard_parallel_1 nor standard_parallel_2 is found in it.
inline constexpr std::string_view latitude_of_standard_parallel = "latitude_of_standard_parallel";
inline constexpr std::string_view false_easting = "false_easting";
inline constexpr std::string_view false_northing = "false_northing";
inline constexpr std::string_view scale_factor = "scale_factor";
inline constexpr std::string_view azimuth = "azimuth";
inline constexpr std::string_view rectified_grid_angle = "rectified_grid_angle";
inline constexpr std::string_view zone_width = "zone_width";
// The model kind vertical_offset_model has the same letters with capitals, "Vertical_Offset".
// Lowering the case before comparing makes the two equal.
inline constexpr std::string_view vertical_offset = "vertical_offset";

// ---- 9. Local and engineering grid parameter names --------------------------
inline constexpr std::string_view x_local = "x_local";
inline constexpr std::string_view y_local = "y_local";
inline constexpr std::string_view z_local = "z_local";
// The name without "_to" is a prefix of this one, here and in the other local and global pairs, so
// these have to be told apart by whole-name comparison.
inline constexpr std::string_view x_local_to = "x_local_to";
inline constexpr std::string_view y_local_to = "y_local_to";
inline constexpr std::string_view z_local_to = "z_local_to";
inline constexpr std::string_view x_global = "x_global";
inline constexpr std::string_view y_global = "y_global";
inline constexpr std::string_view z_global = "z_global";
inline constexpr std::string_view x_global_to = "x_global_to";
inline constexpr std::string_view y_global_to = "y_global_to";
inline constexpr std::string_view z_global_to = "z_global_to";
inline constexpr std::string_view local_rotation = "local_rotation";
inline constexpr std::string_view azimuth_local = "azimuth_local";
inline constexpr std::string_view azimuth_global = "azimuth_global";
inline constexpr std::string_view x_scale = "x_scale";
inline constexpr std::string_view y_scale = "y_scale";
inline constexpr std::string_view z_scale = "z_scale";
inline constexpr std::string_view x_factor = "x_factor";
inline constexpr std::string_view y_factor = "y_factor";
inline constexpr std::string_view z_factor = "z_factor";

// ---- 10. Grid and geoid model parameter names -------------------------------
inline constexpr std::string_view geoid_model_name = "geoid_model_name";
inline constexpr std::string_view geoid_model_file = "geoid_model_file";
inline constexpr std::string_view shift_model_name = "shift_model_name";
inline constexpr std::string_view shift_model_file = "shift_model_file";
inline constexpr std::string_view model_datum_name = "model_datum_name";
inline constexpr std::string_view file_format = "file_format";
inline constexpr std::string_view file_type = "file_type";
inline constexpr std::string_view file_unit = "file_unit";
// Begins with the method word "interpolation"; the parameter name and the word are separate
// entries.
inline constexpr std::string_view interpolation_method = "interpolation_method";
inline constexpr std::string_view data_mask = "data_mask";
inline constexpr std::string_view reference_year = "reference_year";

// ---- 11. Vertical and horizontal model kinds ---------------------------------
inline constexpr std::string_view horizontal_offset_model = "Horizontal_Offset_Model";
// The model kinds are in mixed case. An exact comparison needs this very spelling, and
// "geoid_height_model" is not equal to it.
inline constexpr std::string_view geoid_height_model = "Geoid_Height_Model";
inline constexpr std::string_view height_correction_model = "Height_Correction_Model";
inline constexpr std::string_view fixed_height_offset = "Fixed_Height_Offset";
// The text lacks the "_Model" ending that the constant's name suggests and that three of the other
// kinds have.
inline constexpr std::string_view vertical_offset_model = "Vertical_Offset";

// ---- 12. VERT_DATUM type codes, as texts ------------------------------------
inline constexpr std::string_view vert_datum_2002 = "2002";
// Kept as text, so it is compared character by character: "02005" or "2005.0" does not equal
// "2005", though as numbers they would.
inline constexpr std::string_view vert_datum_2005 = "2005";
inline constexpr std::string_view vert_datum_2006 = "2006";

// ---- 13. Interpolation method names -----------------------------------------
inline constexpr std::string_view bilinear = "bilinear";
inline constexpr std::string_view spline = "spline";
// Three letters that also occur inside other entries, such as "easting" and "tin_shift", so a
// substring search for it gives false hits.
inline constexpr std::string_view tin = "tin";

// ---- 14. File kinds ----------------------------------------------------------
inline constexpr std::string_view binary = "binary";
inline constexpr std::string_view text = "text";

// ---- 15. Authority names -----------------------------------------------------
/// The library's own models and objects.
inline constexpr std::string_view zav = "ZAV";
inline constexpr std::string_view epsg = "EPSG";

// Every composed key is the literal it stands for, character for character.
static_assert(molodensky_badekas == "molodensky_badekas");
// Each composed key has such a check. Changing a shared part, for instance the joiner to "-",
// stops the build here instead of silently altering the texts that are read from and written to
// WKT. A deliberate change has to update the literal too.
static_assert(abridged_molodensky == "abridged_molodensky");
static_assert(iterative_molodensky == "iterative_molodensky");
static_assert(standard_molodensky == "standard_molodensky");
static_assert(molodensky_badekas_position_vector == "molodensky_badekas_position_vector");
static_assert(molodensky_badekas_coordinate_frame == "molodensky_badekas_coordinate_frame");
static_assert(latitude_difference_file == "latitude_difference_file");
static_assert(longitude_difference_file == "longitude_difference_file");
static_assert(latitude_and_longitude_difference_file == "latitude_and_longitude_difference_file");
static_assert(easting_difference_file == "easting_difference_file");
static_assert(northing_difference_file == "northing_difference_file");
static_assert(easting_and_northing_difference_file == "easting_and_northing_difference_file");
static_assert(transformation_accuracy == "transformation_accuracy");

}  // namespace Zav::geo2::wkt::keywords
