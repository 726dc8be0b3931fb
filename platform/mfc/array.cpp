// Run-time classes of the ready-made arrays and CObArray's object form.
#include "platform/mfc/array.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CUIntArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)

void CObArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    for (INT_PTR i = 0; i < GetSize(); ++i) ar << GetAt(i);
    return;
  }
  const DWORD_PTR count = ar.ReadCount();
  ar.CheckLoadCount(count, sizeof(WORD));  // every object takes at least its tag
  SetSize(static_cast<INT_PTR>(count));
  for (INT_PTR i = 0; i < GetSize(); ++i) ar >> ElementAt(i);
}
