// Fuzz target of the sound-velocity profile's readers of outside bytes: the
// input as a serialised profile (any version, any item count), and the same
// bytes cut into head and item blocks of header records 193 and 194.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/sound_velocity/velocity_profile_records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(data, data + size);
    Zav::Svp::CVelocityProfile profile;
    try {
        Zav::ByteVectorArchive archive(bytes);
        profile.serialize_from(archive);
    } catch (const Zav::IArchiveException& e) {
        Check(e.code() == Zav::kArchiveErrorCode);
    }
    // Every item read consumed at least its 58 bytes.
    Check(profile.m_items.size() <= size / 58 + 1);
    profile.GetVelocityAtDepth(10.0);
    profile.GetFieldStatistic(2, 3);

    // The first byte chooses the head block's length; the rest are blocks.
    if (size > 0) {
        CHdrSubList heads;
        CHdrSubList items;
        const size_t headLength = std::min<size_t>(data[0], size - 1);
        heads.AppendBlock(Zav::BoundedBytes(data + 1, headLength), headLength);
        for (size_t offset = 1 + headLength; offset < size; offset += 32) {
            const size_t length = std::min<size_t>(32, size - offset);
            items.AppendBlock(Zav::BoundedBytes(data + offset, length), length);
        }
        Zav::Svp::CVelocityProfile fromRecords;
        ReadVelocityProfileRecords(fromRecords, heads, items, true);
    }
    return 0;
}
