// Fuzz target of the framework archive as a whole: the first input byte picks
// what a program would read from a loading archive over the rest (an object
// of any known class, a class record, a run of strings, counts and values, or
// one of the collections' Serialize readers). A read ends with the archive's
// or the file's exception or with what it read; objects read are freed once
// each (an archive hands back shared references), and collections of values
// that were read write and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/array.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/list.h"
#include "platform/mfc/map.h"
#include "platform/mfc/mem_file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

// A serialisable object of a program: a name, a value and a referenced object
// (which may be any object the archive knows, itself included).
class CFuzzItem : public CObject {
    DECLARE_SERIAL(CFuzzItem)

public:
    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar << m_name << m_value << m_link;
        } else {
            ar >> m_name >> m_value >> m_link;
        }
    }
    CString m_name;
    LONG m_value = 0;
    CObject* m_link = nullptr;
};

IMPLEMENT_SERIAL(CFuzzItem, CObject, 1)

// Every object reachable from `object`, once each.
void Collect(CObject* object, std::unordered_set<CObject*>& seen)
{
    if (object == nullptr || !seen.insert(object).second) return;
    if (auto* array = dynamic_cast<CObArray*>(object)) {
        for (INT_PTR i = 0; i < array->GetSize(); ++i) Collect(array->GetAt(i), seen);
    } else if (auto* list = dynamic_cast<CObList*>(object)) {
        for (POSITION at = list->GetHeadPosition(); at != nullptr;) Collect(list->GetNext(at), seen);
    } else if (auto* item = dynamic_cast<CFuzzItem*>(object)) {
        Collect(item->m_link, seen);
    }
}

void Free(CObject* object)
{
    std::unordered_set<CObject*> seen;
    Collect(object, seen);
    for (CObject* each : seen) delete each;
}

// The collection's elements (not the collection itself, which the caller owns).
void FreeElements(CObArray& array)
{
    std::unordered_set<CObject*> seen;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) Collect(array.GetAt(i), seen);
    seen.erase(&array);
    for (CObject* each : seen) delete each;
    array.RemoveAll();
}

void FreeElements(CObList& list)
{
    std::unordered_set<CObject*> seen;
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) Collect(list.GetNext(at), seen);
    seen.erase(&list);
    for (CObject* each : seen) delete each;
    list.RemoveAll();
}

// Stores `collection` into a memory file and reads it into `back`.
template <class Collection>
void WriteAndReadBack(Collection& collection, Collection& back)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        collection.Serialize(out);
        out.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    back.Serialize(in);
}

void ReadValues(CArchive& ar)
{
    for (int i = 0; i < 64; ++i) {
        CString text;
        ar >> text;
        (void)ar.ReadCount();
        BYTE b = 0;
        WORD w = 0;
        DWORD d = 0;
        double x = 0;
        bool flag = false;
        wchar_t wide = 0;
        ar >> b >> w >> d >> x >> flag >> wide;
    }
}

void Run(BYTE selector, CArchive& ar)
{
    switch (selector % 9) {
    case 0: {
        CObject* object = ar.ReadObject(nullptr);
        Free(object);
        break;
    }
    case 1: {
        CFuzzItem* item = nullptr;
        ar >> item;
        Free(item);
        break;
    }
    case 2: {
        UINT schema = 0;
        DWORD tag = 0;
        (void)ar.ReadClass(nullptr, &schema, &tag);
        (void)ar.ReadClass(RUNTIME_CLASS(CObArray), &schema, &tag);
        break;
    }
    case 3:
        ReadValues(ar);
        break;
    case 4: {
        CObArray array;
        try {
            array.Serialize(ar);
        } catch (CException*) {
            FreeElements(array);
            throw;
        }
        FreeElements(array);
        break;
    }
    case 5: {
        CObList list;
        try {
            list.Serialize(ar);
        } catch (CException*) {
            FreeElements(list);
            throw;
        }
        FreeElements(list);
        break;
    }
    case 6: {
        CStringArray strings;
        strings.Serialize(ar);
        CStringArray back;
        WriteAndReadBack(strings, back);
        Check(back.GetSize() == strings.GetSize());
        for (INT_PTR i = 0; i < strings.GetSize(); ++i) Check(back[i] == strings[i]);
        break;
    }
    case 7: {
        CMap<CString, LPCSTR, CString, LPCSTR> map;
        map.Serialize(ar);
        CMap<CString, LPCSTR, CString, LPCSTR> back;
        WriteAndReadBack(map, back);
        Check(back.GetCount() == map.GetCount());
        for (POSITION at = map.GetStartPosition(); at != nullptr;) {
            CString key;
            CString value;
            map.GetNextAssoc(at, key, value);
            CString found;
            Check(back.Lookup(key, found) && found == value);
        }
        break;
    }
    case 8: {
        CMap<WORD, WORD, DWORD, DWORD> numbers;
        numbers.Serialize(ar);
        CDWordArray words;
        words.Serialize(ar);
        CByteArray bytes;
        bytes.Serialize(ar);
        CDWordArray back;
        WriteAndReadBack(words, back);
        Check(back.GetSize() == words.GetSize());
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::vector<BYTE> bytes(data + 1, data + size);
    try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        Run(data[0], ar);
    } catch (CException* error) {
        error->Delete();
    }
    return 0;
}
