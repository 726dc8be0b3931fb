// Identifies the EPSG codes of a CRS written as WKT by another program, with
// EPSG authorities on some nodes or none: each part is found by its authority,
// then by its name, then rebuilt from the dataset (datum, projection
// parameters, compound parts).
#include <cstdint>
#include <string>
#include <vector>

#include "geo2/base/wkt/wkt_object.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/epsg/crs_identification.h"
#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"

namespace Zav::geo2 {
namespace kw = wkt::keywords;
namespace {

// Keywords at which the parsed tree itself is searched. With any other keyword on the top node the
// search starts at its first child.
bool is_search_root(const std::string& keyword)
{
    return keyword == kw::geoccs || keyword == kw::geogcs || keyword == kw::projcs || keyword == kw::compd_cs ||
           keyword == kw::fitted_cs;
}

// The later match replaces the choice when it brings "UTM" the choice lacks,
// or when its name is shorter.
bool replaces_choice(const std::string& choice, const std::string& later)
{
    // A name with "UTM" takes over from a choice without it, whatever the lengths. Between two
    // names alike in this respect the shorter one wins, and equal lengths keep the earlier choice.
    const bool later_utm = later.find("UTM") != std::string::npos;
    const bool choice_utm = choice.find("UTM") != std::string::npos;
    return (later_utm && !choice_utm) || later.size() < choice.size();
}

}  // namespace

// The steps build on each other. The geographic code comes first because the projected candidates
// are looked up by it, and a compound is assembled from the horizontal and vertical codes. Units,
// flags and the area of use are settled last, from all the codes. In each step 0 means "not found
// yet" and opens the next, weaker attempt. The return value equals result.complete, and on false
// the result still holds every code that was found on the way.
bool epsg_dataset::identify_crs(const std::string& text, crs_identification& result)
{
    // Codes left from an earlier call would pass the tests for 0 below and suppress the look-ups.
    result = crs_identification{};
    const wkt::wkt_object tree(text);
    const wkt::wkt_object* root = is_search_root(tree.keyword()) ? &tree : tree.first_child();
    if (root == nullptr)
        return false;

    // The name needs no preparation here, because find_code_by_name drops known prefixes and
    // brings the rest to the spelling of the keys.
    const auto name_lookup = [this](const name_code_map& map, const wkt::wkt_object* node) {
        return find_code_by_name(map, node->name());
    };
    // Gives 0 for a missing node, so callers can pass the outcome of find directly. The name is
    // tried as written before its expanded form, and the expansion works on a copy because the
    // node is const.
    const auto datum_code_of = [&](const wkt::wkt_object* datum_node) -> std::int64_t {
        if (datum_node == nullptr)
            return 0;
        std::int64_t code = authority_code_of_node(datum_node);
        if (code == 0)
            code = name_lookup(geodetic_datum_codes_, datum_node);
        if (code == 0) {
            std::string name = datum_node->name();
            expand_datum_name(name);
            code = find_code_by_name(geodetic_datum_codes_, name);
        }
        return code;
    };
    // The look-ups of related systems fill this list as a by-product. Nothing below reads it.
    code_pair_list dropped_pairs;

    // Geographic CRS.
    const wkt::wkt_object* geographic = root->find(kw::geogcs);
    if (geographic != nullptr) {
        result.geographic_crs = authority_code_of_node(geographic);
        if (result.geographic_crs == 0)
            result.geographic_crs = name_lookup(geographic_crs_codes_, geographic);
        // The GEOGCS may bear a name known only among the geocentric systems. The geographic 3D
        // system belonging to that one is then taken.
        if (result.geographic_crs == 0) {
            result.geocentric_crs = name_lookup(geocentric_crs_codes_, geographic);
            if (result.geocentric_crs != 0)
                result.geographic_crs = geographic_3d_crs_code(result.geocentric_crs,
                                                               std::string(crs_kind_texts::geocentric), dropped_pairs);
        }
        // The last attempt goes through the datum and accepts only a geographic 2D system that is
        // not deprecated. result.datum is filled on this path and on the similar geocentric one,
        // so it stays 0 when a system is found by authority or name.
        if (result.geographic_crs == 0) {
            if (const wkt::wkt_object* datum_node = geographic->find(kw::datum)) {
                result.datum = datum_code_of(datum_node);
                if (result.datum != 0)
                    result.geographic_crs = select_code("datum_code", result.datum, kCrsKey, kCrsTable,
                                                        "COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0");
            }
        }
        // The code may belong to a 2D or a 3D system, and an authority code does not tell which,
        // so the geocentric partner is looked up as 2D first and then as 3D.
        if (result.geographic_crs != 0 && result.geocentric_crs == 0) {
            result.geocentric_crs = geocentric_crs_code(result.geographic_crs,
                                                        std::string(crs_kind_texts::geographic_2d), dropped_pairs);
            if (result.geocentric_crs == 0)
                result.geocentric_crs = geocentric_crs_code(
                    result.geographic_crs, std::string(crs_kind_texts::geographic_3d), dropped_pairs);
        }
    }

    // Geocentric CRS: its geographic 3D CRS replaces what was found above.
    if (const wkt::wkt_object* geocentric = root->find(kw::geoccs)) {
        // This assignment discards the geocentric code derived from the GEOGCS, even when the node
        // has no authority. The geographic code is replaced only if a geocentric one is found in
        // the end.
        result.geocentric_crs = authority_code_of_node(geocentric);
        if (result.geocentric_crs == 0)
            result.geocentric_crs = name_lookup(geocentric_crs_codes_, geocentric);
        if (result.geocentric_crs == 0) {
            result.datum = datum_code_of(geocentric->find(kw::datum));
            if (result.datum != 0)
                result.geocentric_crs = select_code("datum_code", result.datum, kCrsKey, kCrsTable,
                                                    "COORD_REF_SYS_KIND='geocentric'");
        }
        if (result.geocentric_crs != 0)
            result.geographic_crs = geographic_3d_crs_code(result.geocentric_crs,
                                                           std::string(crs_kind_texts::geocentric), dropped_pairs);
    }

    // Projected CRS.
    const auto conversion_method_of = [this](std::int64_t projected) {
        // Two steps lead to the method: the CRS names its conversion and the conversion names its
        // method. For 32633 these are conversion 16033 and method 9807.
        const std::int64_t conversion = select_code(kCrsKey, projected, "projection_conv_code", kCrsTable);
        return select_code("coord_op_code", conversion, "coord_op_method_code", "epsg_coordoperation");
    };
    const wkt::wkt_object* projected = root->find(kw::projcs);
    if (projected != nullptr) {
        result.projected_crs = authority_code_of_node(projected);
        if (result.projected_crs == 0)
            result.projected_crs = name_lookup(projected_crs_codes_, projected);
        // Without an authority or a known name the projection is compared with the stored ones.
        // This needs the geographic code, since the candidates are the projected systems based on
        // it.
        if (result.geographic_crs != 0 && result.projected_crs == 0) {
            std::vector<std::int64_t> methods;
            named_parameters wanted;
            if (const wkt::wkt_object* projection = projected->find(kw::projection)) {
                // One projection name can stand for several method codes, so a list is filled and
                // the candidates of all of them are compared.
                projection_method_candidates(methods, projection->name());
                for (const wkt::wkt_object& child : projected->children()) {
                    if (child.keyword() == kw::parameter) {
                        std::string key = child.name();
                        // Style 2 turns "False_Easting" into "false_easting", so the writer's case
                        // and separators do not affect the comparison.
                        normalize_name({}, key, 2);
                        rename_plane_rotation(key);
                        wanted[key] = child.value_as_double(1);
                    } else if (child.keyword() == kw::unit) {
                        result.horizontal_unit = unit_code_of_wkt(&child);
                        // The unit joins the parameters as its code and so takes part in the
                        // comparison. One without a code is compared as 9001, the metre, while
                        // result.horizontal_unit stays 0 and is looked for again near the end.
                        wanted[std::string(kw::unit)] =
                            result.horizontal_unit != 0 ? static_cast<double>(result.horizontal_unit) : 9001.0;
                    }
                }
            }
            // The stored parameters of each candidate go through the same adjustment with the same
            // methods. Changing one side only would make equal projections differ.
            adjust_projection_parameters(methods, wanted);
            wkt::wkt_object wanted_tree;
            parameter_tree(wanted, &wanted_tree);

            code_pair_list candidates = projected_crs_candidates(result.geographic_crs, methods);
            // Some geographic systems are linked to a second one whose projected systems count as
            // well. Those are appended, so the first system's own candidates are compared first,
            // which decides between names of equal rank.
            if (const auto target = rotation_targets_.find(result.geographic_crs); target != rotation_targets_.end()) {
                const code_pair_list more = projected_crs_candidates(target->second, methods);
                candidates.insert(candidates.end(), more.begin(), more.end());
            }

            // The names as stored; a code without one counts as an empty
            // name (the cache is only read here).
            const auto stored_name = [this](std::int64_t code) {
                const auto found = crs_names_.find(code);
                return found == crs_names_.end() ? std::string() : found->second;
            };
            std::int64_t choice = 0;
            std::string choice_name;
            for (const auto& [crs, conversion] : candidates) {
                named_parameters stored = operation_parameters(conversion);
                adjust_projection_parameters(methods, stored);
                wkt::wkt_object stored_tree;
                parameter_tree(stored, &stored_tree);
                if (!wanted_tree.equals(stored_tree, true))
                    continue;
                std::string name = stored_name(crs);
                // The first match is taken whatever its name. After that only replaces_choice
                // decides, since several stored systems can have identical parameters.
                if (choice == 0 || replaces_choice(choice_name, name)) {
                    choice = crs;
                    choice_name = std::move(name);
                }
            }
            if (choice != 0) {
                result.projected_crs = choice;
                // Setting the method here keeps the block for unmatched systems near the end from
                // looking it up again.
                result.projection_method = conversion_method_of(choice);
            }
        }
        // A projected system recognised by itself still yields its base system, which the dataset
        // stores with it.
        if (result.geographic_crs == 0 && result.projected_crs != 0)
            result.geographic_crs = select_code(kCrsKey, result.projected_crs, "source_geogcrs_code", kCrsTable);
    }

    // Compound and vertical CRS: a VERT_CS counts only inside a COMPD_CS.
    const wkt::wkt_object* compound = root->find(kw::compd_cs);
    const wkt::wkt_object* vertical = root->find(kw::vert_cs);
    if (compound != nullptr) {
        result.compound_crs = authority_code_of_node(compound);
        if (result.compound_crs == 0)
            result.compound_crs = name_lookup(compound_crs_codes_, compound);
        // For a known compound the dataset supplies the parts. The vertical code is taken from
        // there outright, while the horizontal part only fills codes that the text did not give.
        if (result.compound_crs != 0) {
            result.vertical_crs = select_code(kCrsKey, result.compound_crs, "cmpd_vertcrs_code", kCrsTable);
            const std::int64_t horizontal =
                select_code(kCrsKey, result.compound_crs, "cmpd_horizcrs_code", kCrsTable);
            // The kind is asked only for an existing part. An empty kind matches neither branch
            // below.
            const std::string kind = horizontal == 0 ? std::string() : crs_kind(horizontal);
            if (kind == crs_kind_texts::geographic_2d && result.geographic_crs == 0) {
                result.geographic_crs = horizontal;
            } else if (kind == crs_kind_texts::projected && result.projected_crs == 0) {
                result.projected_crs = horizontal;
                if (result.geographic_crs == 0)
                    result.geographic_crs = select_code(kCrsKey, horizontal, "source_geogcrs_code", kCrsTable);
            }
        } else if (vertical != nullptr) {
            // With the compound unknown, the vertical system is sought by authority, name, datum
            // and finally a guess from its name. The compound is then looked up from its two
            // parts.
            result.vertical_crs = authority_code_of_node(vertical);
            if (result.vertical_crs == 0)
                result.vertical_crs = name_lookup(vertical_crs_codes_, vertical);
            if (result.vertical_crs == 0) {
                if (const wkt::wkt_object* vertical_datum = root->find(kw::vert_datum)) {
                    result.vertical_datum = authority_code_of_node(vertical_datum);
                    if (result.vertical_datum == 0)
                        result.vertical_datum = guess_vertical_datum_code(vertical_datum->name());
                    if (result.vertical_datum != 0) {
                        // One vertical datum can carry heights and depths in different units, so
                        // the axis direction and the unit are needed to pick the system.
                        result.vertical_unit = unit_code_of_wkt(vertical);
                        result.vertical_crs = vertical_crs_by_datum(result.vertical_datum,
                                                                    axis_direction_text(vertical), result.vertical_unit);
                    }
                }
            }
            if (result.vertical_crs == 0)
                result.vertical_crs = guess_vertical_crs_code(vertical->name());
            // The look-up of the compound needs this flag early. One identified horizontal part is
            // enough here, whereas the flag is set again below by a stricter rule if the text has
            // both a PROJCS and a GEOGCS.
            result.horizontal_found = (geographic != nullptr && result.geographic_crs != 0) ||
                                      (projected != nullptr && result.projected_crs != 0);
            if (result.vertical_crs != 0 && result.horizontal_found) {
                // The projected code goes first, because a projected system usually comes with the
                // code of its base system too.
                const std::int64_t horizontal =
                    result.projected_crs != 0 ? result.projected_crs : result.geographic_crs;
                result.compound_crs = find_compound_crs_code(horizontal, result.vertical_crs);
                if (result.compound_crs == 0) {
                    if (const auto target = rotation_targets_.find(result.geographic_crs);
                        target != rotation_targets_.end())
                        result.compound_crs = find_compound_crs_code(target->second, result.vertical_crs);
                }
            }
        }
        // A vertical code read from the dataset is not enough: the text itself must contain a
        // VERT_CS.
        result.vertical_found = vertical != nullptr && result.vertical_crs != 0;
    }

    // Units and flags. A coordinate system's unit is the one its name gives
    // ("UoM: ..."), else the one all its axes share, as the dataset's own
    // texts use it.
    const auto coordinate_system_unit = [this](std::int64_t crs) -> std::int64_t {
        // Only the unit that axes_wkt reports is of interest. Its text and its error message are
        // dropped, so a system without a unit in its name does not count as a failure.
        const std::int64_t cs = select_code(kCrsKey, crs, "coord_sys_code", kCrsTable);
        if (cs == 0)
            return 0;
        std::int64_t unit = 0;
        std::string unused_error;
        axes_wkt(coordinate_system_name(cs), unit, unused_error);
        return unit != 0 ? unit : axis_table_unit(cs);
    };
    // The unit written in the text takes precedence, and the dataset is asked only if that gives
    // no code.
    if (vertical != nullptr && result.vertical_unit == 0)
        result.vertical_unit = unit_code_of_wkt(vertical);
    if (result.vertical_unit == 0 && result.vertical_crs != 0)
        result.vertical_unit = coordinate_system_unit(result.vertical_crs);
    // If both nodes are present, both must be identified. Without a GEOGCS the flag keeps the
    // value it had, which is false unless the compound step set it.
    if (projected != nullptr && geographic != nullptr)
        result.horizontal_found = result.geographic_crs != 0 && result.projected_crs != 0;
    else if (geographic != nullptr)
        result.horizontal_found = result.geographic_crs != 0;
    result.complete = compound != nullptr
                          ? result.horizontal_found && result.vertical_found && result.compound_crs != 0
                          : result.horizontal_found;
    if (result.horizontal_unit == 0 && (projected != nullptr || geographic != nullptr)) {
        // Only a direct child is taken, since a PROJCS also holds the angular unit inside its
        // GEOGCS.
        const wkt::wkt_object* unit = (projected != nullptr ? projected : geographic)->child(kw::unit);
        if (unit != nullptr)
            result.horizontal_unit = unit_code_of_wkt(unit);
    }
    if (result.horizontal_unit == 0 && result.horizontal_found)
        result.horizontal_unit =
            coordinate_system_unit(result.projected_crs != 0 ? result.projected_crs : result.geographic_crs);

    // Area of use of the whole identified CRS.
    if (result.complete) {
        // The most inclusive system decides the area: the compound, else the projected, else the
        // geographic one.
        const std::int64_t crs = result.compound_crs != 0    ? result.compound_crs
                                 : result.projected_crs != 0 ? result.projected_crs
                                                             : result.geographic_crs;
        result.area = select_code(kCrsKey, crs, "area_of_use_code", kCrsTable);
    }

    // Projection method of a CRS identified without matching.
    if (result.projection_method == 0) {
        if (const wkt::wkt_object* projection = root->find(kw::projection)) {
            // An identified system has its exact method in the dataset. Otherwise the first method
            // that fits the projection's name is used, without a look at the parameters.
            if (result.projected_crs != 0 && result.horizontal_found) {
                result.projection_method = conversion_method_of(result.projected_crs);
            } else {
                std::vector<std::int64_t> methods;
                projection_method_candidates(methods, projection->name());
                result.projection_method = methods.empty() ? 0 : methods.front();
            }
        }
    }

    // This has to follow the steps above. A fitted system keeps the codes, units and area found
    // for its base but is never reported as complete.
    if (root->find(kw::fitted_cs) != nullptr) {
        result.complete = false;
        result.fitted = true;
    }
    return result.complete;
}

}  // namespace Zav::geo2
