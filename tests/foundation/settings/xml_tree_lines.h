// The element tree of an XML settings file as lines ("depth name attributes
// = text"), so tests compare the document's structure and values rather
// than its white space.
#pragma once

#include "platform/com/xml_dom.h"

#include <string>
#include <vector>

namespace zav_test {

// One line per element in document order: two spaces per level, the name,
// each attribute as [name=value], and "= text" for an element without child
// elements.
inline void AppendTreeLines(const Zav::com::XmlNode& node, std::size_t depth, std::vector<std::string>& lines) {
  std::string line(2 * depth, ' ');
  line += node.NodeName();
  bool leaf = true;
  for (const auto& attribute : node.Attributes()) line += " [" + attribute.name + "=" + attribute.value + "]";
  for (std::size_t i = 0; i < node.ChildCount(); ++i) leaf = leaf && !node.Child(i)->IsElement();
  if (leaf) line += " = " + node.Text();
  lines.push_back(line);
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    if (node.Child(i)->IsElement()) AppendTreeLines(*node.Child(i), depth + 1, lines);
  }
}

// The lines of the file at `path`; a single "unloadable: <reason>" line when
// it does not load.
inline std::vector<std::string> TreeLinesOfFile(const std::string& path) {
  Zav::com::XmlDocument document;
  if (FAILED(document.Load(path.c_str()))) return {"unloadable: " + document.ParseError()};
  std::vector<std::string> lines;
  if (document.DocumentElement() != nullptr) AppendTreeLines(*document.DocumentElement(), 0, lines);
  return lines;
}

}  // namespace zav_test
