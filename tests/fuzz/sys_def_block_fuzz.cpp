// Fuzz target of the system definitions' readers of outside bytes: any bytes
// as a template block file are read by CSysDefList::ReadBlock (blocks 43, 27
// or 2, with conversion and upgrades), and the same bytes serve as a header
// record's data for the system lookup and as the fixed-size records that the
// height-model, ellipsoid and converter functions take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/mfc/mem_file.h"
#include "survey_config/header/hdr_entry.h"
#include "survey_config/lists/sys_def_list.h"
#include "survey_config/types/ellipsoid_tests.h"
#include "survey_config/types/height_models.h"
#include "survey_config/types/record_converters.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

class CFuzzSysDefList : public CSysDefList {
public:
    ~CFuzzSysDefList() override { DeleteAll(); }
};

using zav_fuzz::Check;

// The input as a record of `size` bytes, zero beyond it.
std::vector<unsigned char> Record(const uint8_t* data, size_t size, size_t wanted)
{
    std::vector<unsigned char> record(wanted, 0);
    std::memcpy(record.data(), data, size < wanted ? size : wanted);
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size > 0) {
        file.Write(data, static_cast<UINT>(size));
    }
    const ULONGLONG length = file.GetLength();
    CFuzzSysDefList list;
    list.ReadBlock(file);
    Check(file.GetPosition() <= length);
    CMemFile out;
    list.WriteBlock(out);
    Check(out.GetLength() == 8 + static_cast<ULONGLONG>(list.GetCount()) * kSysDefSize);

    // The bytes as a header record: a record id, then its data.
    if (size >= 4) {
        sHdrEntry entry;
        std::memcpy(&entry.RecId, data, 4);
        entry.Data.assign(data + 4, data + size);
        entry.Size = static_cast<std::int32_t>(entry.Data.size());
        list.GetSystemIdOfHeaderRecord(&entry);
    }

    auto reference = Record(data, size, sizeof(sVerticalReference));
    sVerticalReference ref;
    std::memcpy(&ref, reference.data(), sizeof ref);
    NormalizeVerticalReference(&ref);
    Check(ref.VomCode != 0 && ref.VomCode != 900);
    SameVerticalReference(&ref, &ref);

    auto datum = Record(data, size, kDatumEllipsoidSize);
    TestWgs84Datum(datum.data());
    TestGrs80Datum(datum.data());
    TestItrfRealisation(datum.data(), "14");
    NormalizeDatumAxisUnit(datum.data());

    auto source = Record(data, size, kEsDtmDefSize);
    std::vector<unsigned char> target(kEsDtmDefV14Size, 0);
    ConvertEsDtmDef768To568(source.data(), target.data());
    return 0;
}
