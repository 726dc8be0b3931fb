// Edits of a parsed WKT tree with what the dataset knows: the projection and
// its parameters read out of a PROJCS, the dataset's names for CRS nodes that
// carry EPSG codes (carried through the whole tree), and EPSG AUTHORITY nodes
// added where a CRS node has none.

#include <array>
#include <string_view>

#include "geo2/base/wkt/keywords.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"

namespace Zav::geo2 {
namespace kw = wkt::keywords;
namespace {

// The CRS keywords a name map renames: the four the dataset annotates and
// the other coordinate systems a user's tree may name the same way.
constexpr std::array<std::string_view, 7> kRenamedKeywords{kw::geogcs,  kw::geoccs,   kw::projcs,  kw::vert_cs,
                                                           kw::compd_cs, kw::fitted_cs, kw::local_cs};

// A PARAMETER of this name holds a name in its second value, so the name map is looked up with
// that value and not with the node's own name.
constexpr std::string_view kModelDatumName = "model_datum_name";

bool is_renamed_keyword(const std::string& keyword)
{
    for (const std::string_view k : kRenamedKeywords)
        if (keyword == k)
            return true;
    return false;
}

// The tree is the caller's and not const: its children may be edited through
// it, although the node only hands them out read-only.
wkt::wkt_object& editable(const wkt::wkt_object& node) { return const_cast<wkt::wkt_object&>(node); }

}  // namespace

// Only PARAMETER nodes directly under the PROJCS are read. The map is not cleared first: earlier
// entries stay unless a parameter of the same name overwrites them, and of two equal names the
// later one wins. Both outputs are untouched when the result is false.
bool epsg_dataset::projection_parameters_from_wkt(const wkt::wkt_object* root, std::string& projection,
                                                  named_parameters& parameters)
{
    if (root == nullptr)
        return false;
    const wkt::wkt_object* projcs = root->find(kw::projcs);
    const wkt::wkt_object* method = root->find(kw::projection);
    if (projcs == nullptr || method == nullptr)
        return false;
    projection = method->name();
    for (const wkt::wkt_object& child : projcs->children())
        if (child.keyword() == kw::parameter)
            parameters[child.value(0)] = child.value_as_double(1);
    return true;
}

// Answers from the names held in memory; an unknown code gives an empty string, not an error.
std::string epsg_dataset::cached_crs_name(std::int64_t code) const
{
    const auto found = crs_names_.find(code);
    return found == crs_names_.end() ? std::string() : found->second;
}

// Renames just the node that find returns for the keyword. The two names are filled in only once
// the node has a code and crs_names_ knows it, so every earlier exit leaves them as they were.
bool epsg_dataset::rename_crs_node(wkt::wkt_object* root, const std::string& keyword, std::string& old_name,
                                   std::string& new_name) const
{
    if (root == nullptr)
        return false;
    wkt::wkt_object* node = root->find(keyword);
    if (node == nullptr)
        return false;
    const std::int64_t code = authority_code_of_node(node);
    if (code == 0)
        return false;
    const auto found = crs_names_.find(code);
    if (found == crs_names_.end())
        return false;
    // The old name has to be copied before set_quoted_value overwrites value 0, which is where the
    // node keeps it.
    old_name = node->name();
    new_name = found->second;
    return node->set_quoted_value(0, new_name);
}

// Collects old-to-new pairs in the form apply_name_map takes, so that other nodes using an old
// name can follow. A node without a code or a known name adds no pair. The result is true even
// when nothing was renamed; an empty map tells the caller that.
bool epsg_dataset::rename_crs_nodes(wkt::wkt_object* root, text_map& names) const
{
    names.clear();
    for (const std::string_view keyword : {kw::geogcs, kw::projcs, kw::compd_cs, kw::vert_cs}) {
        std::string old_name;
        std::string new_name;
        if (rename_crs_node(root, std::string(keyword), old_name, new_name))
            names[old_name] = new_name;
    }
    return true;
}

// Handles this node alone, without its children. True means a name was found in the map and
// written; a name the map lacks leaves the node unchanged.
bool epsg_dataset::apply_name_map_to_node(wkt::wkt_object* node, const text_map& names)
{
    if (node == nullptr)
        return false;
    if (is_renamed_keyword(node->keyword())) {
        const auto found = names.find(node->name());
        if (found != names.end())
            return node->set_quoted_value(0, found->second);
    }
    // Value 0 of a PARAMETER is its own name, so the name to replace is value 1.
    if (node->keyword() == kw::parameter && node->value(0) == kModelDatumName) {
        const auto found = names.find(node->value(1));
        if (found != names.end())
            return node->set_quoted_value(1, found->second);
    }
    return false;
}

// Visits the node first, then its children, depth first. Each node is looked up once per call:
// with A to B and B to C in the map, a node named A ends as B, not C. True means only that there
// was a tree to walk.
bool epsg_dataset::apply_name_map(wkt::wkt_object* root, const text_map& names)
{
    if (root == nullptr)
        return false;
    apply_name_map_to_node(root, names);
    for (const wkt::wkt_object& child : root->children())
        apply_name_map(&editable(child), names);
    return true;
}

bool epsg_dataset::ensure_authority(wkt::wkt_object* node, std::int64_t code)
{
    // Tested before `code`, so a node that already has a code counts as done even when `code` is
    // 0, and its own code is kept even if it differs.
    if (authority_code_of_node(node) != 0)
        return true;
    if (code == 0 || node == nullptr)
        return false;
    wkt::wkt_object authority;
    authority.set_keyword(std::string(kw::authority));
    authority.add_quoted_value(std::string(crs_kind_texts::authority));
    // The code is stored as quoted text, so 4326 becomes "4326".
    authority.add_quoted_value(std::to_string(code));
    node->add_child(authority);
    return true;
}

// The first node found for the keyword decides the result. Nodes of the same keyword and name in
// the branches below the root then get the same code, and whether they took it does not change the
// result.
bool epsg_dataset::set_authority_code(wkt::wkt_object* root, const std::string& keyword, std::int64_t code)
{
    if (root == nullptr || code == 0)
        return false;
    wkt::wkt_object* first = root->find(keyword);
    if (first == nullptr)
        return false;
    if (!ensure_authority(first, code))
        return false;
    const std::string name = first->name();
    for (const wkt::wkt_object& child : root->children()) {
        wkt::wkt_object* same = editable(child).find_named(keyword, name);
        // The search through the children can come back to the first node, which is already done.
        if (same != nullptr && same != first)
            ensure_authority(same, code);
    }
    return true;
}

// The entries of `codes` stand in the order geographic, projected, compound, vertical. A 0 skips
// its keyword, because set_authority_code turns it away: {4326, 0, 0, 0} touches GEOGCS nodes
// only. The result is true whatever was added.
bool epsg_dataset::set_authority_codes(wkt::wkt_object* root, const authority_code_set& codes)
{
    set_authority_code(root, std::string(kw::geogcs), codes[0]);
    set_authority_code(root, std::string(kw::projcs), codes[1]);
    set_authority_code(root, std::string(kw::compd_cs), codes[2]);
    set_authority_code(root, std::string(kw::vert_cs), codes[3]);
    return true;
}

}  // namespace Zav::geo2
