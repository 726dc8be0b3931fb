// Fuzz target of the EPSG accessor's WKT tree annotation: any bytes are
// parsed as WKT; the projection parameters are read out of it, its CRS nodes
// renamed (closed accessor: no names known), a name map made of its own
// CRS names applied, and EPSG authorities set. The annotation may add at
// most one AUTHORITY to a node, so the tree may at most double in nodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "geo2/base/wkt/wkt_object.h"
#include "geo2/epsg/epsg_dataset.h"

namespace {

std::size_t count_nodes(const Zav::geo2::wkt::wkt_object& node)
{
    std::size_t count = 1;
    for (const auto& child : node.children())
        count += count_nodes(child);
    return count;
}

void collect_names(const Zav::geo2::wkt::wkt_object& node, Zav::geo2::epsg_dataset::text_map& names)
{
    if (names.size() < 32 && node.keyword().size() > 2)
        names[node.name()] = node.name() + "_renamed";
    for (const auto& child : node.children())
        collect_names(child, names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Zav::geo2::epsg_dataset;
    static const epsg_dataset dataset{std::string()};
    Zav::geo2::wkt::wkt_object tree(std::string(reinterpret_cast<const char*>(data), size));
    const std::size_t before = count_nodes(tree);

    std::string projection;
    epsg_dataset::named_parameters parameters;
    (void)epsg_dataset::projection_parameters_from_wkt(&tree, projection, parameters);
    epsg_dataset::text_map names;
    (void)dataset.rename_crs_nodes(&tree, names);
    collect_names(tree, names);
    (void)epsg_dataset::apply_name_map(&tree, names);
    (void)epsg_dataset::set_authority_codes(&tree, {4326, 27700, 7405, 5701});
    (void)epsg_dataset::set_authority_codes(&tree, {4258, 0, 0, 0});
    if (Zav::geo2::wkt::wkt_object* first = tree.find("GEOGCS"))
        (void)epsg_dataset::ensure_authority(first, 4277);

    if (count_nodes(tree) > 2 * before)
        __builtin_trap();
    return 0;
}
