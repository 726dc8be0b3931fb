// Fuzz target of the WKT trees: any bytes are read into the read-only
// document and the editable tree, queried, copied, converted, edited,
// compared and written. A text the editable tree accepts, written compact and
// parsed again, must give an exactly equal tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "geo2/base/items/read_unit.h"
#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/base/wkt/wkt_object.h"

using namespace Zav::geo2::wkt;

namespace {

void query(const const_wkt_object_interface& node)
{
    (void)node.name();
    (void)node.value_as_int(1);
    (void)node.value_as_double(1);
    (void)node.has_value("");
    (void)node.find("AUTHORITY");
    (void)node.find_named("UNIT", "metre");
    (void)node.child_with_value("UNIT", "");
    Zav::geo2::unit_of_measure unit;
    (void)read_unit(node, unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const_wkt_object document(text);
    query(document);
    if (const auto* first = document.first_child())
        query(*first);
    const_wkt_object copy(document);
    if (copy != document)
        __builtin_trap();
    (void)document.to_string(false);
    (void)document.to_string(true);
    const wkt_object converted = document.to_wkt_object();
    (void)converted.to_string(true);

    wkt_object tree;
    if (!tree.parse(text))
        return 0;
    query(tree);
    const std::string compact = tree.to_string(false);
    wkt_object again;
    if (!again.parse(compact) || !(again == tree))
        __builtin_trap();
    if (!tree.equals(again, true) || !tree.equals(again, false))
        __builtin_trap();
    (void)tree.to_string(true);

    wkt_object edited(tree);
    edited.underscores_to_spaces();
    edited.spaces_to_underscores();
    edited.clear_authorized_names();
    edited.rename("GEOGCS", "x", "y");
    edited.remove_name_only_children("AUTHORITY");
    (void)edited.count_keyword("UNIT");
    (void)edited.equals(tree, false);
    edited.remove_all("UNIT");
    return 0;
}
