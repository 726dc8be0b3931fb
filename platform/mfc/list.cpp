// Run-time classes of the lists and CObList's object form.
#include "platform/mfc/list.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION position = GetHeadPosition(); position != nullptr;) ar << GetNext(position);
    return;
  }
  DWORD_PTR count = ar.ReadCount();
  ar.CheckLoadCount(count, sizeof(WORD));  // every object takes at least its tag
  while (count-- > 0) {
    CObject* object = nullptr;
    ar >> object;
    AddTail(object);
  }
}
