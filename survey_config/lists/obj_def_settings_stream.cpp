// The writer of the object settings stream: the per-object settings without
// names and reference nodes, version 5. Its reader, which turns the tide
// records of older versions into tide strategies, sits with the tide
// conversion.
#include <cstddef>
#include <cstdint>

#include "survey_config/lists/obj_def_list.h"

namespace {

constexpr std::uint8_t kSettingsStreamVersion = 5;

// The byte ranges of sObjDef that the stream carries, in order: the id,
// 52..228 (the four groups and 212..224), 232..384 (all the rest).
struct Range {
    std::size_t offset;
    std::size_t width;
};
constexpr Range kWrittenRanges[] = {{8, 4}, {52, 176}, {232, 152}};

} // namespace

int CObjDefList::WriteSettingsStream(CFile& file) const
{
    file.Write(&kSettingsStreamVersion, 1);
    const auto count = static_cast<std::int32_t>(GetCount());
    file.Write(&count, sizeof count);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(GetNextRecord(position));
        for (const Range& range : kWrittenRanges) {
            file.Write(bytes + range.offset, static_cast<UINT>(range.width));
        }
    }
    return 1;
}
