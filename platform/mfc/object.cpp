// CObject's run-time class record and the by-name registry of classes (the
// archive form of a class record lives with CArchive).
#include "platform/mfc/object.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/mfc/exception.h"

namespace {

// Keeps a process-wide list of class records and answers questions about an object's class from
// them. AFX_CLASSINIT objects fill the list, and FromName searches it under the same mutex.
// Kinship tests need no list: IsKindOf takes the record from the virtual GetRuntimeClass and
// follows its base pointers. Records are compared by address, so each class must have exactly one.
struct ClassRegistry {
  std::mutex mutex;
  std::vector<CRuntimeClass*> classes;
};

// A local static is built on first use, so registrations made during static initialisation work
// whichever source file runs first.
ClassRegistry& TheClassRegistry() {
  static ClassRegistry registry;
  return registry;
}

}  // namespace

// The null base pointer ends the walk in IsDerivedFrom.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), kNoSchema,
                                       nullptr, nullptr};
static const AFX_CLASSINIT zav_class_init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtime_class) const {
  return GetRuntimeClass()->IsDerivedFrom(runtime_class);
}

BOOL CObject::IsSerializable() const {
  // The versionable flag is masked off first, so only the schema number decides: 0x80000001 leaves
  // 1, which is serial.
  return (GetRuntimeClass()->m_wSchema & ~VERSIONABLE_SCHEMA) != kNoSchema;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* runtime_class) {
  ClassRegistry& registry = TheClassRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (CRuntimeClass* known : registry.classes) {
    if (known == runtime_class) return;
  }
  registry.classes.push_back(runtime_class);
}

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  if (base == nullptr) return FALSE;
  for (const CRuntimeClass* walk = this; walk != nullptr; walk = walk->m_pBaseClass) {
    if (walk == base) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR class_name) {
  if (class_name == nullptr) return nullptr;
  ClassRegistry& registry = TheClassRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (CRuntimeClass* known : registry.classes) {
    // Names are not checked for duplicates on registration; if two records share one, the earlier
    // registered wins.
    if (std::strcmp(known->m_lpszClassName, class_name) == 0) return known;
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR class_name) {
  // FromName has released the registry lock by the time the constructor runs, so that constructor
  // may itself look up classes.
  const CRuntimeClass* runtime_class = FromName(class_name);
  return runtime_class ? runtime_class->CreateObject() : nullptr;
}

CObject* AfxDynamicDownCast(const CRuntimeClass* runtime_class, CObject* object) {
  if (object != nullptr && object->IsKindOf(runtime_class)) return object;
  return nullptr;
}
