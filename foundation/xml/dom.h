// Zav::xml::dom, a whole XML document read through the pull reader and kept
// in memory as a tree: a Boost adjacency list whose nodes each hold one
// element, processing instruction, comment or text, walked by index.
#pragma once

#include <map>
#include <string>
#include <utility>

#include <boost/graph/adjacency_list.hpp>
#include <boost/variant.hpp>

#include "foundation/xml/reader.h"

namespace Zav::xml {

namespace dom_content {

// A start tag: its local name, its namespace URI ("" when none) and its
// attributes by the names the reader reports ("URI|local" when in a
// namespace); a repeated name keeps the later value.
struct element {
  std::string local_name;
  std::string namespace_uri;
  std::map<std::string, std::string> attributes;
};

// The data of a processing instruction (its target is not kept).
struct processing_instruction {
  std::string value;
};

struct comment {
  std::string value;
};

// One run of character data inside an element (never whitespace only).
struct text {
  std::string value;
};

// What a node holds; the alternatives keep this order.
using content = boost::variant<element, processing_instruction, comment, text>;

using graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, content>;

}  // namespace dom_content

// The tree is the graph itself: nodes are numbered from 0 in document order,
// each node's out-edges lead to its children in document order, and a node's
// content is `tree[index]` (read it with boost::get<dom::element> and its
// siblings, which raise boost::bad_get for another kind). Nothing outside the
// root element is stored, so the root element is node 0.
class dom : public dom_content::graph {
 public:
  using element = dom_content::element;
  using processing_instruction = dom_content::processing_instruction;
  using comment = dom_content::comment;
  using text = dom_content::text;
  using content = dom_content::content;

  // Reads the whole document from `input`, which should stand before its
  // first node. Raises the reader's parse_error for a malformed document, and
  // std::runtime_error "xml::dom: too many tags closed" when an end tag closes
  // no element read by this tree (a reader that was already inside the
  // document). Elements still open when the input ends are no error here.
  explicit dom(reader& input);

  // The index of the root element: always 0.
  int root() const { return 0; }

  // The first child element of node `parent` whose local name equals `name`
  // byte for byte: (true, its index). Children that are not elements are
  // passed over. (false, -1) when there is none, also for an index outside
  // the tree.
  std::pair<bool, int> find_child(int parent, const std::string& name) const;
};

}  // namespace Zav::xml
