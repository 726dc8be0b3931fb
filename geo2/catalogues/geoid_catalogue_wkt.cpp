// Catalogue entries become TRANSFORM trees: the model written by the WKT
// writer, the systems it relates, and the local level of height corrections.

#include "geo2/catalogues/geoid_catalogue_wkt.h"

#include <array>
#include <cctype>
#include <memory>
#include <utility>

#include "geo2/base/items/unit_of_measure.h"
#include "geo2/catalogues/quote_doubling.h"
#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/base/settings.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/catalogues/geoid_catalogue.h"
#include "geo2/engine/models/vertical_model.h"

namespace Zav::geo2::wkt {

namespace {

// The level that height corrections refer to; written out as the catalogue
// files have it, indented, and parsed on use.
constexpr const char* kLocalVerticalSystem =
    "VERT_CS[\"Local Height Level\",\n"
    "    VERT_DATUM[\"Local Height Level Model\",2005],\n"
    "    AXIS[\"height\",UP],\n"
    "    UNIT[\"meter\",1,\n"
    "        AUTHORITY[\"EPSG\",\"9001\"]]]";

constexpr int kMeanSeaLevelHeight = 5714;

// Compares up to the end of the shorter text, then requires that both have ended. The casts to
// unsigned char are needed because std::tolower is undefined for negative char values, which bytes
// above 127 can be.
bool same_ignoring_case(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // "ITRF" against "ITRF2008" leaves the loop at i = 4 with '2' still to come, so a mere prefix
    // is no match and the order of the table below does not matter.
    return i == a.size() && b[i] == '\0';
}

}  // namespace

int reference_frame_epsg_code(const std::string& frame)
{
    static const std::array<std::pair<const char*, int>, 7> table{{
        {"NAD83", 4269},
        {"NZGD2000", 4167},
        {"ITRF", 7911},
        {"ITRF2008", 7911},
        {"ITRF2005", 7910},
        {"ITRF2000", 7909},
        {"ETRS89", 4258},
    }};
    for (const auto& [name, code] : table)
        if (same_ignoring_case(frame, name))
            return code;
    return 4326;
}

void add_epsg_crs(epsg_dataset& dataset, wkt_object& tree, std::int64_t code)
{
    std::string error;
    // The error text is dropped. An empty result is the only sign of failure acted on, so a system
    // that is lacking leaves the tree without that child.
    const std::string text = dataset.crs_wkt(code, false, 0, error);
    if (text.empty())
        return;
    wkt_object parsed;
    parsed.parse(text);
    if (parsed.child_count() > 0)
        tree.add_child(parsed);
}

wkt_object catalogue_entry_wkt(epsg_dataset& dataset, const geoid_catalogue_entry& entry)
{
    grid_model_parameters parameters = grid_model_parameters::unassigned();
    grid_model_item::parameter_list list;
    for (const auto& [id, text] : entry.pairs())
        list.emplace_back(static_cast<grid_model_item::id>(id), text);
    parameters.apply_parameters(list);

    std::unique_ptr<geoid> model_geoid = create_geoid(parameters);
    // Without a geoid kind there is nothing to write; such an entry could
    // never become a model record either.
    if (!model_geoid)
        return {};

    // The id alone picks the kind: 999 gives a geoid height model, 1000 a height correction model.
    const int kind =
        entry.id() < 1000 ? vertical_model::kGeoidHeightModel : vertical_model::kHeightCorrectionModel;
    // Metre is only a default, set before the writer runs; a unit factor in the entry takes
    // precedence.
    if (!parameters.is_parameter_set(grid_model_item::id::value_unit_factor))
        model_geoid->set_value_unit(unit_of_measure::metre());

    wkt_object tree;
    tree.set_keyword("TRANSFORM");
    // The name comes from the catalogue file: a quote in it must not end the
    // value.
    tree.add_quoted_value(double_quotes(model_geoid->name()));

    // The model gets a bare pointer while the unique_ptr keeps ownership, so model_geoid must stay
    // alive until the writer is done.
    const geoid_model model(model_geoid.get(), std::string(), -1, kind);
    wkt_object model_node;
    wkt_writer(1).write_geoid_model(model, model_node);
    tree.add_child(model_node);

    add_epsg_crs(dataset, tree, reference_frame_epsg_code(entry.property(7)));
    // The local level has to come before 5714. The record parser first takes the GEOGCS as source;
    // on the second VERT_CS it moves the first one into the source role, so the correction runs
    // from the local level to mean sea level. In the other order the two would swap roles.
    if (kind == vertical_model::kHeightCorrectionModel) {
        wkt_object local;
        local.parse(kLocalVerticalSystem);
        tree.add_child(local);
    }
    add_epsg_crs(dataset, tree, kMeanSeaLevelHeight);
    return tree;
}

std::vector<std::string> geoid_catalogue_wkt(epsg_dataset& dataset, const std::vector<geoid_catalogue_entry>& entries,
                                             const std::function<bool(int)>& skip)
{
    std::vector<std::string> texts;
    for (const geoid_catalogue_entry& entry : entries) {
        // Asked before the tree is built, so a skipped entry costs no factory call and no dataset
        // query.
        if (skip(entry.id()))
            continue;
        const wkt_object tree = catalogue_entry_wkt(dataset, entry);
        // An empty keyword marks the empty tree returned for an entry without a geoid kind.
        if (tree.keyword().empty())
            continue;
        texts.push_back(tree.to_string());
    }
    return texts;
}

std::vector<std::string> read_geoid_catalogue_wkt(epsg_dataset& dataset, const std::function<bool(int)>& skip)
{
    const std::string path = settings::find_model_file("GEOIDMODELS.xml", 1);
    if (path.empty())
        return {};
    const geoid_catalogue catalogue(path);
    return geoid_catalogue_wkt(dataset, catalogue.entries(), skip);
}

}  // namespace Zav::geo2::wkt
