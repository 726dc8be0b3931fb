// Fuzz target of the template block file: any bytes as a block file are
// walked by every directory operation (finds, skips, walks to the end,
// recount, freeing, copying, collecting, the version block) and every block
// is read by a definition list. Every walk must end, stay inside the file and
// leave its position where its contract says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/mfc/mem_file.h"
#include "survey_config/blockfile/block_file.h"
#include "survey_config/lists/definition_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

#pragma pack(push, 1)
struct sFuzzRec {
    std::int32_t Id;
    std::uint8_t Rest[20];
};
#pragma pack(pop)

class CFuzzDefList : public CDefinitionList<CFuzzDefList, sFuzzRec, 0, eBlockNode> {
public:
    ~CFuzzDefList() override { DeleteAll(); }
};

using zav_fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size > 0) {
        file.Write(data, static_cast<UINT>(size));
    }
    const ULONGLONG length = file.GetLength();

    for (int id : {0, 7, 8, 26, 33, 38}) {
        if (FindBlock(file, id) == 1) {
            CFuzzDefList list;
            list.ReadBlock(file);
            Check(file.GetPosition() <= length);
        } else {
            Check(file.GetPosition() == 0 || file.GetPosition() == 4);
        }
        SeekPastBlock(file, id);
        Check(file.GetPosition() <= length);
    }

    sBlockHead head{};
    for (int more = FirstBlockHead(file, head); more != 0; more = NextBlockHead(file, head)) {
        Check(file.GetPosition() + static_cast<ULONGLONG>(head.Size) <= length);
    }
    SeekEndOfBlocks(file);
    Check(file.GetPosition() <= length);
    file.Seek(4, CFile::begin);
    while (SkipBlock(file) == 1) {
        Check(file.GetPosition() <= length);
    }

    CMemFile copy;
    CopyBlock(file, &copy, 33);
    CByteArray after;
    CollectBlocksAfterEvents(file, after);
    ReadVersionBlock(file);

    file.Seek(static_cast<LONGLONG>(length / 2), CFile::begin);
    Check(RecountBlocks(file) == length / 2);
    Check(FreeBlocksOfId(file, 33) == length / 2);
    Check(FreeBlocksExceptEvents(file) == length / 2);
    Check(file.GetLength() == length);
    return 0;
}
