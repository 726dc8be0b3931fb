// Node helpers the WKT readers and writers share.
#pragma once

#include <string>
#include <string_view>

#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2::wkt {

/// The first child of a root node (the text's one top node), else the node.
inline const wkt_object& descend(const wkt_object& node)
{
    return node.is_root() && !node.children().empty() ? node.children().front() : node;
}

/// KEYWORD["name"].
inline wkt_object keyword_node(std::string_view keyword, const std::string& name)
{
    wkt_object node;
    node.set_keyword(std::string(keyword));
    node.add_quoted_value(name);
    return node;
}

}  // namespace Zav::geo2::wkt
