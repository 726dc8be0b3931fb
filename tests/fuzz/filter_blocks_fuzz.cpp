// Fuzz target of the filter lists' block readers: the input as a template
// block file whose first block the position filter list reads with and
// without record versions and the observation filter list reads as it is;
// every record read must come out normalised and write back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/mfc/mem_file.h"
#include "survey_config/lists/filt_def_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

template <class List>
class Owned : public List {
public:
    ~Owned() override { this->DeleteAll(); }
};

using zav_fuzz::Check;

void AtFirstBlock(CMemFile& file)
{
    file.Seek(static_cast<LONGLONG>(file.GetLength() < 4 ? file.GetLength() : 4), CFile::begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size > 0) {
        file.Write(data, static_cast<UINT>(size));
    }
    for (bool versioned : {true, false}) {
        Owned<CFiltDefList> list;
        AtFirstBlock(file);
        list.ReadBlock(file, versioned);
        Check(file.GetPosition() <= file.GetLength());
        for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
            const sFiltDef* r = list.GetNextRecord(p);
            Check(r->Size == kFiltDefSize && r->Major == 3 && r->Minor == 1);
            Check(!(r->LongTimeOut < 1.0) || r->LongTimeOut != r->LongTimeOut);
        }
        CMemFile out;
        list.WriteBlock(out);
        Check(out.GetLength() == 8 + static_cast<ULONGLONG>(list.GetCount()) * CFiltDefList::kRecordSize);
    }
    Owned<CObsFiltDefList> observationFilters;
    AtFirstBlock(file);
    observationFilters.ReadBlock(file);
    Check(file.GetPosition() <= file.GetLength());
    return 0;
}
