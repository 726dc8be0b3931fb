// Building the document tree: one pass of the pull reader with a stack of the
// open elements; each element, comment, processing instruction and text run
// inside the root element becomes a node and the last child of its parent.
#include "foundation/xml/dom.h"

#include <stdexcept>
#include <vector>

namespace Zav::xml {
namespace {

using vertex = dom_content::graph::vertex_descriptor;

// Appends a node with `content`, made the last child of the innermost open
// element when there is one.
vertex add_node(dom_content::graph& tree, const std::vector<vertex>& open, dom_content::content content) {
  const vertex added = boost::add_vertex(std::move(content), tree);
  if (!open.empty()) boost::add_edge(open.back(), added, tree);
  return added;
}

dom_content::element read_element(reader& input) {
  dom_content::element element{input.local_name(), input.namespace_uri(), {}};
  const int count = input.attribute_count();
  for (int i = 0; i < count; ++i) {
    input.move_to_attribute(i);
    element.attributes[input.name()] = input.value();
  }
  return element;
}

}  // namespace

dom::dom(reader& input) {
  dom_content::graph& tree = *this;
  std::vector<vertex> open;
  int previous = reader::kNone;
  vertex last_text = 0;

  while (input.read()) {
    switch (input.node_type()) {
      case reader::kElement:
        open.push_back(add_node(tree, open, read_element(input)));
        break;
      case reader::kEndElement:
        if (open.empty()) throw std::runtime_error("xml::dom: too many tags closed");
        open.pop_back();
        break;
      case reader::kComment:
        if (!open.empty()) add_node(tree, open, comment{input.value()});
        break;
      case reader::kProcessingInstruction:
        if (!open.empty()) add_node(tree, open, processing_instruction{input.value()});
        break;
      case reader::kText:
        if (open.empty()) break;
        if (previous == reader::kText) {
          boost::get<text>(tree[last_text]).value += input.value();
        } else {
          last_text = add_node(tree, open, text{input.value()});
        }
        break;
      default:  // none, whitespace, XML declaration
        break;
    }
    previous = input.node_type();
  }
}

std::pair<bool, int> dom::find_child(int parent, const std::string& name) const {
  if (parent < 0 || static_cast<std::size_t>(parent) >= boost::num_vertices(*this)) return {false, -1};
  const auto [first, last] = boost::adjacent_vertices(static_cast<vertex>(parent), *this);
  for (auto child = first; child != last; ++child) {
    const auto* found = boost::get<element>(&(*this)[*child]);
    if (found != nullptr && found->local_name == name) return {true, static_cast<int>(*child)};
  }
  return {false, -1};
}

}  // namespace Zav::xml
