// Fuzz target of the template file operations that read a file's bytes: the
// history block, the text dump, the history stamp on an in-memory copy and
// the recorded-event queries. Byte 0 chooses which chain records the header
// list holds (bit 0: 215, bit 1: 125, bit 2: 149, bit 3: a meta data record),
// bytes 1..8 are the two chain offsets, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/mfc/array.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/mem_file.h"
#include "survey_config/blockfile/recorded_event_queries.h"
#include "survey_config/blockfile/template_file_operations.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/his_list.h"

namespace {

void AddOffsetRecord(CHdrList& list, int id, std::int32_t offset)
{
    std::uint8_t data[64] = {};
    std::memcpy(data, &offset, sizeof offset);
    list.AddRecord(id, 4, data, -1);
}

CMemFile* FileOf(const uint8_t* data, size_t size)
{
    auto* file = new CMemFile();
    if (size > 0) {
        file->Write(data, static_cast<UINT>(size));
    }
    file->SeekToBegin();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9) {
        return 0;
    }
    const std::uint8_t choice = data[0];
    std::int32_t offsets[2] = {};
    std::memcpy(offsets, data + 1, sizeof offsets);
    const uint8_t* bytes = data + 9;
    const size_t length = size - 9;

    CHdrList header;
    if (choice & 1) AddOffsetRecord(header, 215, offsets[0]);
    if (choice & 2) AddOffsetRecord(header, 125, offsets[0]);
    if (choice & 4) AddOffsetRecord(header, 149, offsets[1]);
    if (choice & 8) {
        const std::uint8_t meta[96] = {1, 0, 0, 0};
        header.AddRecord(233, static_cast<int>(length < 96 ? length : 96), length < 96 ? meta : bytes, -1);
    }

    CMemFile* file = FileOf(bytes, length);
    try {
        CHisList history;
        history.ReadFromFile(*file);
        CStringArray lines;
        DumpBlockFile(*file, lines);

        int first = 0, last = 0;
        SYSTEMTIME firstTime{}, lastTime{};
        GetFixRange(*file, first, firstTime, last, lastTime);
        GetNodeEventTimeRange(*file, firstTime, lastTime);
        GetFixEventRange(*file, header, first, firstTime, last, lastTime);
        GetHeartbeatTimeRange(*file, header, firstTime, lastTime);
        (void)GetRecordingDuration(header);

        Zav::blockfile::StampHistory(*file, (choice >> 4) + 1, offsets[1]);
        history.ReadFromFile(*file);
    } catch (CException* e) {
        // A memory file raises only on impossible seeks or growth; both are
        // reported outcomes, not faults.
        e->Delete();
    }
    delete file;
    header.DeleteAll();
    return 0;
}
