// Fuzz target of the EPSG accessor's projection matching: any bytes are
// parsed as WKT, and the tree's PROJCS is read into a method and parameter
// codes; every node name is matched as a projection and parameter name, and
// the PARAMETER nodes go through the normal form into a parameter tree. The
// accessor is closed, so only the code paths over the text run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geo2/base/wkt/wkt_object.h"
#include "geo2/epsg/epsg_dataset.h"

namespace {

void visit(const Zav::geo2::wkt::wkt_object& node, const Zav::geo2::epsg_dataset& dataset,
           Zav::geo2::epsg_dataset::named_parameters& values)
{
    std::vector<std::int64_t> methods;
    const std::string name = node.name();
    dataset.projection_method_candidates(methods, name);
    (void)dataset.parameter_code(methods.empty() ? 0 : methods.front(), name);
    (void)Zav::geo2::epsg_dataset::authority_code_of_node(&node);
    if (node.keyword() == "PARAMETER" && values.size() < 64)
        values[name] = node.value_as_double(1);
    for (const auto& child : node.children())
        visit(child, dataset, values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Zav::geo2::epsg_dataset dataset{std::string()};
    const Zav::geo2::wkt::wkt_object tree(std::string(reinterpret_cast<const char*>(data), size));
    std::int64_t method = 0;
    Zav::geo2::epsg_dataset::parameter_values codes;
    (void)dataset.projection_parameters(&tree, method, codes);
    Zav::geo2::epsg_dataset::named_parameters values;
    visit(tree, dataset, values);
    std::string name = tree.name();
    Zav::geo2::epsg_dataset::rename_plane_rotation(name);
    Zav::geo2::epsg_dataset::adjust_projection_parameters({method}, values);
    Zav::geo2::wkt::wkt_object rebuilt;
    (void)dataset.parameter_tree(values, &rebuilt);
    return 0;
}
