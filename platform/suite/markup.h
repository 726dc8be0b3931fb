// CMarkup, our stand-in for the small XML kit the legacy geodesy reads and
// writes its geoid-model file with: a document held as a tree (parsed by
// Expat) and walked with a cursor that only ever searches forward.
#pragma once

#include "platform/mfc/mfc_string.h"

#include <memory>

// A document and a cursor into it. The cursor has three parts, as in the kit:
//  - the parent: the element whose children are being walked (at the start
//    the document itself, whose only element child is the root);
//  - the main position: the current element among those children, or none;
//  - the child position: the element of the main position's children that
//    OutOfElem left, so that IntoElem comes back to it.
// Element searches only go forward: FindElem looks at the siblings after the
// main position, never before it.
//
// Texts are bytes in the ANSI code page, as in the rest of the legacy code:
// the document is parsed byte for byte (as ISO-8859-1, whatever its
// declaration says) so every byte of a name comes back as it was; a character
// reference beyond one byte becomes its Windows-1252 byte, else '?'.
// Document type declarations may stand in the text but entity declarations do
// not: a document that declares an entity is refused, so no external entity
// is ever loaded and no entity can expand without bound. A leading UTF-8 byte
// order mark is skipped.
class CMarkup {
 public:
  CMarkup();
  // Parses `doc` as SetDoc does (an unparsable text leaves an empty document).
  explicit CMarkup(const CString& doc);
  ~CMarkup();
  CMarkup(const CMarkup&) = delete;
  CMarkup& operator=(const CMarkup&) = delete;

  // Replaces the document by the parse of `doc` and puts the cursor before
  // the root (parent: the document, no main or child position). An empty text
  // gives an empty document and true. Malformed XML, an entity declaration,
  // elements nested deeper than kMaxDepth or a text above kMaxDocumentBytes
  // give false and an empty document.
  bool SetDoc(const CString& doc);

  // The document as XML text: the XML declaration and comments as parsed or
  // added, elements with their attributes in order, text as parsed. '&', '<'
  // and '>' are escaped in text, and '"' also in attribute values; a comment's
  // "--" is written "- -". A document type declaration is not written back.
  CString GetDoc() const;

  // Moves the main position to the next sibling element after it (the first
  // child of the parent when there is none) whose name is `name` (any element
  // for an empty name). True when found; otherwise the cursor stays.
  bool FindElem(const CString& name = CString());

  // Steps into the main-position element: it becomes the parent and the child
  // position becomes the main position. False (cursor unchanged) without a
  // main position.
  bool IntoElem();

  // Steps out: the parent becomes the main position again and the old main
  // position the child position. False (unchanged) at the document level.
  bool OutOfElem();

  // The value of attribute `name` of the main-position element; empty when
  // there is no main position or no such attribute.
  CString GetAttrib(const CString& name) const;

  // The text of the main-position element (its character data joined); empty
  // when there is no main position or the element holds child elements.
  CString GetData() const;

  // Adds element `name` holding the text `data` right after the current node
  // (the main position, or a comment just added), or at the end of the
  // parent's children when there is none, and makes it the main position. At
  // the document level only one element (the root) may exist. False for an
  // empty name or a second root.
  bool AddElem(const CString& name, const CString& data = CString());

  // Sets (adds or replaces) attribute `name` of the main-position element.
  // False without a main position or with an empty name.
  bool SetAttrib(const CString& name, const CString& value);
  bool SetAttrib(const CString& name, int value);

  // Adds a comment holding `text` after the current node (as AddElem places
  // elements); the main position stays, and a following AddElem lands after
  // the comment. Always true.
  bool AddComment(const CString& text);

  // Puts the cursor back before the root, as SetDoc leaves it, so that a
  // document parsed once can be searched again from its start.
  void ResetPos();

  static constexpr int kMaxDepth = 256;
  static constexpr int kMaxDocumentBytes = 64 * 1024 * 1024;

  struct Node;

 private:
  void ResetCursor();

  std::unique_ptr<Node> document_;
  Node* parent_ = nullptr;
  Node* main_ = nullptr;
  Node* child_ = nullptr;
  Node* node_ = nullptr;  // the node after which the next addition goes
};
