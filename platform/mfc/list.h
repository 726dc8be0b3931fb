// CPtrList and CObList, the framework's doubly linked lists of pointers, and
// CTypedPtrList over them. A POSITION is the address of a node and stays
// valid while that node is in the list; removing the node ends it. Nodes are
// allocated one by one (the block size is accepted for compatibility), so a
// stale POSITION is caught by the address sanitizer rather than reading a
// recycled node. A null POSITION where a node is needed, and an operation on
// the head or tail of an empty list, throw CInvalidArgException and change
// nothing. The lists never own what their elements point to.
#pragma once

#include <new>

#include "platform/mfc/archive.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/object.h"
#include "platform/mfc/position.h"
#include "platform/win32/types.h"

namespace Zav::platform {

// The list shared by CPtrList (ELEMENT void*) and CObList (CObject*).
template <class ELEMENT>
class PointerList : public CObject {
 public:
  explicit PointerList(INT_PTR block_size = 10) : block_size_(block_size) {}
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;
  ~PointerList() override { RemoveAll(); }

  INT_PTR GetCount() const { return count_; }
  INT_PTR GetSize() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  ELEMENT& GetHead() { return NonEmpty(head_)->data; }
  const ELEMENT& GetHead() const { return NonEmpty(head_)->data; }
  ELEMENT& GetTail() { return NonEmpty(tail_)->data; }
  const ELEMENT& GetTail() const { return NonEmpty(tail_)->data; }

  ELEMENT RemoveHead() {
    Node* node = NonEmpty(head_);
    ELEMENT data = node->data;
    Unlink(node);
    return data;
  }
  ELEMENT RemoveTail() {
    Node* node = NonEmpty(tail_);
    ELEMENT data = node->data;
    Unlink(node);
    return data;
  }

  POSITION AddHead(ELEMENT element) { return ToPosition(LinkBefore(head_, element)); }
  POSITION AddTail(ELEMENT element) { return ToPosition(LinkAfter(tail_, element)); }
  // Copies the other list's elements to the front / the end, in order.
  void AddHead(const PointerList* other) {
    if (other == nullptr) AfxThrowInvalidArgException();
    for (POSITION position = other->GetTailPosition(); position != nullptr;) AddHead(other->GetPrev(position));
  }
  void AddTail(const PointerList* other) {
    if (other == nullptr) AfxThrowInvalidArgException();
    for (POSITION position = other->GetHeadPosition(); position != nullptr;) AddTail(other->GetNext(position));
  }

  void RemoveAll() {
    while (head_ != nullptr) {
      Node* next = head_->next;
      delete head_;
      head_ = next;
    }
    tail_ = nullptr;
    count_ = 0;
  }

  POSITION GetHeadPosition() const { return ToPosition(head_); }
  POSITION GetTailPosition() const { return ToPosition(tail_); }
  // The element at position; position moves to the next (previous) node, or
  // null past the end.
  ELEMENT& GetNext(POSITION& position) {
    Node* node = FromPosition(position);
    position = ToPosition(node->next);
    return node->data;
  }
  const ELEMENT& GetNext(POSITION& position) const {
    Node* node = FromPosition(position);
    position = ToPosition(node->next);
    return node->data;
  }
  ELEMENT& GetPrev(POSITION& position) {
    Node* node = FromPosition(position);
    position = ToPosition(node->prev);
    return node->data;
  }
  const ELEMENT& GetPrev(POSITION& position) const {
    Node* node = FromPosition(position);
    position = ToPosition(node->prev);
    return node->data;
  }
  ELEMENT& GetAt(POSITION position) { return FromPosition(position)->data; }
  const ELEMENT& GetAt(POSITION position) const { return FromPosition(position)->data; }
  void SetAt(POSITION position, ELEMENT element) { FromPosition(position)->data = element; }
  void RemoveAt(POSITION position) { Unlink(FromPosition(position)); }

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ELEMENT element) {
    if (position == nullptr) return AddHead(element);
    return ToPosition(LinkBefore(FromPosition(position), element));
  }
  POSITION InsertAfter(POSITION position, ELEMENT element) {
    if (position == nullptr) return AddTail(element);
    return ToPosition(LinkAfter(FromPosition(position), element));
  }

  // The first node holding value after start_after (null: from the head);
  // null when none.
  POSITION Find(const void* value, POSITION start_after = nullptr) const {
    Node* node = start_after == nullptr ? head_ : FromPosition(start_after)->next;
    for (; node != nullptr; node = node->next) {
      if (static_cast<const void*>(node->data) == value) return ToPosition(node);
    }
    return nullptr;
  }
  // The node at a 0-based index; null when the index is outside the list.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= count_) return nullptr;
    Node* node = head_;
    while (index-- > 0) node = node->next;
    return ToPosition(node);
  }

 private:
  struct Node {
    Node* next;
    Node* prev;
    ELEMENT data;
  };

  static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* FromPosition(POSITION position) {
    if (position == nullptr || position == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<Node*>(position);
  }
  static Node* NonEmpty(Node* node) {
    if (node == nullptr) AfxThrowInvalidArgException();
    return node;
  }

  Node* NewNode(ELEMENT element) {
    try {
      return new Node{nullptr, nullptr, element};
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
  }
  // Links a new node before / after `at` (null only for an empty list).
  Node* LinkBefore(Node* at, ELEMENT element) {
    Node* node = NewNode(element);
    node->next = at;
    node->prev = at ? at->prev : nullptr;
    if (node->prev) node->prev->next = node; else head_ = node;
    if (at) at->prev = node; else tail_ = node;
    ++count_;
    return node;
  }
  Node* LinkAfter(Node* at, ELEMENT element) {
    Node* node = NewNode(element);
    node->prev = at;
    node->next = at ? at->next : nullptr;
    if (node->next) node->next->prev = node; else tail_ = node;
    if (at) at->next = node; else head_ = node;
    ++count_;
    return node;
  }
  void Unlink(Node* node) {
    if (node->prev) node->prev->next = node->next; else head_ = node->next;
    if (node->next) node->next->prev = node->prev; else tail_ = node->prev;
    delete node;
    --count_;
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  INT_PTR count_ = 0;
  INT_PTR block_size_;
};

}  // namespace Zav::platform

class CPtrList : public Zav::platform::PointerList<void*> {
  DECLARE_DYNAMIC(CPtrList)

 public:
  explicit CPtrList(INT_PTR block_size = 10) : PointerList(block_size) {}
};

// Stored with the archive's object form: the count, then each object.
class CObList : public Zav::platform::PointerList<CObject*> {
  DECLARE_SERIAL(CObList)

 public:
  explicit CObList(INT_PTR block_size = 10) : PointerList(block_size) {}
  void Serialize(CArchive& ar) override;
};

// A pointer list of BASE_CLASS (CPtrList or CObList) whose elements are TYPE
// pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR block_size = 10) : BASE_CLASS(block_size) {}

  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  POSITION AddHead(TYPE element) { return BASE_CLASS::AddHead(element); }
  POSITION AddTail(TYPE element) { return BASE_CLASS::AddTail(element); }
  void AddHead(const CTypedPtrList* other) { BASE_CLASS::AddHead(other); }
  void AddTail(const CTypedPtrList* other) { BASE_CLASS::AddTail(other); }
  TYPE& GetNext(POSITION& position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(position)); }
  TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetNext(position)); }
  TYPE& GetPrev(POSITION& position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(position)); }
  TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(position)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION position, TYPE element) { BASE_CLASS::SetAt(position, element); }
  POSITION InsertBefore(POSITION position, TYPE element) { return BASE_CLASS::InsertBefore(position, element); }
  POSITION InsertAfter(POSITION position, TYPE element) { return BASE_CLASS::InsertAfter(position, element); }
};
