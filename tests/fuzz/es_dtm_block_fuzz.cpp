// Fuzz target of the echo-sounder definitions' block reader: any bytes as
// block 23 of a template file of version 14 (the 568-byte form, repaired and
// converted) and of version 15, then written back in both forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/mfc/mem_file.h"
#include "survey_config/lists/es_dtm_def_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

class CFuzzEsDtmDefList : public CEsDtmDefList {
public:
    ~CFuzzEsDtmDefList() override { DeleteAll(); }
};

using zav_fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int version : {14, 15}) {
        CMemFile file;
        if (size > 0) {
            file.Write(data, static_cast<UINT>(size));
        }
        file.Seek(0, CFile::begin);
        const ULONGLONG length = file.GetLength();
        CFuzzEsDtmDefList list;
        list.ReadBlock(file, version);
        Check(file.GetPosition() <= length);
        list.Validate(nullptr);
        CMemFile whole;
        list.WriteBlock(whole, 15);
        Check(whole.GetLength() == 8 + static_cast<ULONGLONG>(list.GetCount()) * 768);
        CMemFile old;
        list.WriteBlock(old, 14);
        Check(old.GetLength() == 8 + static_cast<ULONGLONG>(list.GetCount()) * 568);
    }
    return 0;
}
