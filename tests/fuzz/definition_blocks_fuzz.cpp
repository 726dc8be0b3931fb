// Fuzz target of the definition lists' readers of outside bytes: the input as
// a template block file whose first block every list reads (nodes,
// observations, objects with and without record prefixes, anchors, heights),
// written back afterwards; the input as an output-definition list file; and
// the input, padded, as a stored object record of each converter layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/mfc/mem_file.h"
#include "survey_config/lists/anchor_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/output_def_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

template <class List>
class Owned : public List {
public:
    ~Owned() override { this->DeleteAll(); }
};

using zav_fuzz::Check;

// Reads the block at offset 4 (or at the end of a shorter input) with `read`, then checks the position stayed
// inside the file and the list writes back one record per element.
template <class List, class Read>
void ReadAndWrite(CMemFile& file, Read read)
{
    Owned<List> list;
    // The first block's head, or the end of a shorter file.
    file.Seek(static_cast<LONGLONG>(file.GetLength() < 4 ? file.GetLength() : 4), CFile::begin);
    read(list, file);
    Check(file.GetPosition() <= file.GetLength());
    CMemFile out;
    list.WriteBlock(out);
    Check(out.GetLength() == 8 + static_cast<ULONGLONG>(list.GetCount()) * List::kRecordSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size > 0) {
        file.Write(data, static_cast<UINT>(size));
    }
    ReadAndWrite<CNodeDefList>(file, [](CNodeDefList& l, CFile& f) { l.ReadBlock(f); });
    ReadAndWrite<CObsDefList>(file, [](CObsDefList& l, CFile& f) { l.ReadBlock(f); });
    ReadAndWrite<CObjDefList>(file, [](CObjDefList& l, CFile& f) { l.ReadBlock(f, 1); });
    ReadAndWrite<CObjDefList>(file, [](CObjDefList& l, CFile& f) { l.ReadBlock(f, 0); });
    ReadAndWrite<CAnchorDefList>(file, [](CAnchorDefList& l, CFile& f) {
        l.ReadBlock(f);
        for (POSITION p = l.GetHeadPosition(); p != nullptr;) {
            Check(strnlen(l.GetNextRecord(p)->Name, 50) <= 50);
        }
    });
    ReadAndWrite<CHeightDefList>(file, [](CHeightDefList& l, CFile& f) { l.ReadBlock(f); });

    for (int withVersion : {0, 1}) {
        file.Seek(0, CFile::begin);
        COutputDefList outputs;
        outputs.Read(file, withVersion);
        Check(static_cast<ULONGLONG>(outputs.GetSize()) * 12 <= file.GetLength());
    }

    std::vector<unsigned char> stored(kObjDefSize29432, 0);
    if (size > 0) {
        std::memcpy(stored.data(), data, size < stored.size() ? size : stored.size());
    }
    for (int layout = 0; layout <= 4; ++layout) {
        sObjDef object;
        sTideDef tide;
        if (ConvertStoredObject(layout, stored.data(), stored.size(), &object, &tide)) {
            for (const auto& path : tide.Paths) {
                Check(path[sizeof path - 1] == '\0');
            }
        }
    }
    return 0;
}
