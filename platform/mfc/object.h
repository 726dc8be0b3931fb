// CObject, the root of the MFC-style class tree, and CRuntimeClass, the
// run-time class record behind IsKindOf, creation by class name and the class
// tags of archived objects. Classes take part through the DECLARE_/IMPLEMENT_
// macro pairs below, exactly as the older code of the suite is written.
#pragma once

#include "platform/win32/types.h"

class CArchive;
class CObject;

// Debug dump target of CObject::Dump. Nothing in the system reads a dump, so
// the text is dropped; the class exists for the virtual slot.
class CDumpContext {
 public:
  CDumpContext& operator<<(LPCSTR) { return *this; }
  CDumpContext& operator<<(int) { return *this; }
  CDumpContext& operator<<(double) { return *this; }
  int GetDepth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }

 private:
  int depth_ = 0;
};

// Schema value of classes that are dynamic but not serial.
inline constexpr UINT kNoSchema = 0xFFFF;
// Added to the schema of IMPLEMENT_SERIAL: the class reads older schemas
// itself (CArchive::GetObjectSchema tells which one the archive holds).
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

// One record per class. Kept as a plain aggregate so that every record is
// constant-initialised before any code runs and base pointers never dangle
// during static initialisation. Records are never changed after that.
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                     // kNoSchema: not serial; may carry VERSIONABLE_SCHEMA
  CObject* (*m_pfnCreateObject)();    // null: not dynamically creatable
  CRuntimeClass* m_pBaseClass;        // null only for CObject

  // A new object of this class (default constructor), or null when the class
  // is not creatable. Throws CMemoryException when allocation fails.
  CObject* CreateObject() const;
  // True when this class is `base` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;

  // The registered class of that exact (case-sensitive) name; null if none.
  static CRuntimeClass* FromName(LPCSTR class_name);
  // FromName(class_name)->CreateObject(); null when unknown or not creatable.
  static CObject* CreateObject(LPCSTR class_name);

  // Archive form of a new class: WORD schema, WORD name length, name bytes.
  void Store(CArchive& ar) const;
  // Reads that form; returns the registered class of that name and sets
  // *schema to the schema read, or returns null when the name is unknown or
  // longer than 63 bytes. Truncated data raises CArchiveException::endOfFile.
  static CRuntimeClass* Load(CArchive& ar, UINT* schema);
};

// Adds a class to the by-name registry; the IMPLEMENT_ macros make one of
// these per class. Registering the same record twice is harmless.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* runtime_class);
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

class CObject {
 public:
  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass() { return &classCObject; }

  // The virtual slots in the framework's order: run-time class, destructor,
  // Serialize, AssertValid, Dump.
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  // Does nothing; serial classes override it.
  virtual void Serialize(CArchive& ar);
  // Do nothing here; diagnostics hooks of the framework.
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext& dc) const;

  // True when this object's class is `runtime_class` or derives from it.
  BOOL IsKindOf(const CRuntimeClass* runtime_class) const;
  // True when the class has a schema (was declared serial).
  BOOL IsSerializable() const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// --- Declaration macros --------------------------------------------------

#define DECLARE_DYNAMIC(class_name)                                  \
 public:                                                             \
  static CRuntimeClass class##class_name;                            \
  static CRuntimeClass* GetThisClass() { return &class##class_name; } \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// Also declares the archive extraction `ar >> pObject` for pointers to the
// class, which refuses objects of other classes with badClass.
#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& object);

// --- Implementation macros (one per class, in its .cpp) ------------------

#define ZAV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create) \
  CRuntimeClass class_name::class##class_name = {                                  \
      #class_name, static_cast<int>(sizeof(class_name)), (schema), (create),       \
      RUNTIME_CLASS(base_class_name)};                                             \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); } \
  static const AFX_CLASSINIT zav_class_init_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  ZAV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
  CObject* class_name::CreateObject() { return new class_name; }        \
  ZAV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, class_name::CreateObject)

// schema: the class's current archive schema (0 to 0xFFFE), optionally with
// VERSIONABLE_SCHEMA added.
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                     \
  CObject* class_name::CreateObject() { return new class_name; }                  \
  ZAV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject) \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& object) {     \
    object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name))); \
    return ar;                                                                    \
  }

// Checked downcast of a CObject pointer: null when the object is not of the
// class. The framework's name for it.
#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
CObject* AfxDynamicDownCast(const CRuntimeClass* runtime_class, CObject* object);
