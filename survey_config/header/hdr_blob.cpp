// BLOB records of the header list and the codecs of their two payload kinds.
// Every length read from a stream is checked against the bytes left before
// anything is sized by it: the streams come from files of any age and from
// another process's shared memory.
#include "survey_config/header/hdr_blob.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"

namespace {

// Packs a content type and a payload into one byte stream, cuts it into chunk records of the
// header list and joins them again on reading. The shape and text codecs only make or parse
// payloads and never touch the list. WriteBlob removes nothing, so its caller needs an id not in
// use, such as one from GetNewBlobId, or a DeleteBlob first. The decoders catch archive errors
// themselves, so a caller sees damage only as empty outputs.
constexpr int kOutsideBlockCode = 7;
constexpr const char* kOutsideBlock = "Tried to serialize outside block";

// Bytes an archive over `bytes` has left to read.
std::size_t BytesLeft(const std::vector<char>& bytes, const Zav::ByteVectorArchive& archive)
{
    // The min keeps the unsigned subtraction from wrapping to a huge count if the position ever
    // lies past the end.
    return bytes.size() - std::min(bytes.size(), archive.read_position());
}

// Reads a uint32 length and fails with the archive's outside-block error
// when `unit` bytes per counted item exceed what is left.
std::size_t ReadCheckedLength(const std::vector<char>& bytes, Zav::ByteVectorArchive& archive, std::size_t unit)
{
    std::uint32_t length = 0;
    archive.read_uint(length);
    // The product is formed in 64 bits so that a large count cannot wrap to a small one. With 56
    // bytes left and a unit of 28, a count of 2 fits exactly, while 3 needs 84 and fails.
    if (static_cast<std::uint64_t>(length) * unit > BytesLeft(bytes, archive)) {
        archive.error(kOutsideBlockCode, kOutsideBlock);
    }
    return length;
}

} // namespace

// ---- Codecs ------------------------------------------------------------------------

void EncodeVesselShape(const std::vector<sShapePoint>& points, std::vector<char>& bytes)
{
    bytes.clear();
    Zav::ByteVectorArchive archive(bytes);
    archive.write_uint(static_cast<std::uint32_t>(points.size()));
    // Three points give 4 + 3 * 28 = 88 bytes; an empty outline still writes its count of 0.
    if (!points.empty()) {
        archive.write_bytes(points.data(), static_cast<std::ptrdiff_t>(points.size() * sizeof(sShapePoint)));
    }
}

void DecodeVesselShape(const std::vector<char>& bytes, std::vector<sShapePoint>& points)
{
    points.clear();
    // ReadBlob leaves the payload empty for a blob it cannot find, so such a shape decodes to no
    // points.
    if (bytes.empty()) {
        return;
    }
    try {
        Zav::ByteVectorArchive reader(bytes);
        const std::size_t count = ReadCheckedLength(bytes, reader, sizeof(sShapePoint));
        // Resizing is allowed only after the check above. Bytes behind the last counted point are
        // ignored.
        points.resize(count);
        if (count > 0) {
            reader.read_bytes(points.data(), static_cast<std::ptrdiff_t>(count * sizeof(sShapePoint)));
        }
    } catch (const Zav::IArchiveException&) {
        // What was filled stays: nothing, since every length is checked first.
    }
}

void EncodeWkt1Text(const std::string& text, std::vector<char>& bytes)
{
    bytes.clear();
    Zav::ByteVectorArchive archive(bytes);
    archive.write_uint(static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) {
        archive.write_bytes(text.data(), static_cast<std::ptrdiff_t>(text.size()));
    }
}

void DecodeWkt1Text(const std::vector<char>& bytes, std::string& text)
{
    text.clear();
    if (bytes.empty()) {
        return;
    }
    try {
        Zav::ByteVectorArchive archive(bytes);
        // The unit is 1 because the length counts bytes; the text has no terminator in the stream.
        const std::size_t length = ReadCheckedLength(bytes, archive, 1);
        text.resize(length);
        if (length > 0) {
            archive.read_bytes(text.data(), static_cast<std::ptrdiff_t>(length));
        }
    } catch (const Zav::IArchiveException&) {
    }
}

void EncodeBlobStream(const std::string& contentType, const std::vector<char>& payload, std::vector<char>& stream)
{
    stream.clear();
    Zav::ByteVectorArchive archive(stream);
    // Each part carries its own length, so the reader needs no separator. A type of 24 characters
    // with a payload of 104 bytes makes 4 + 24 + 4 + 104 = 136 bytes.
    archive.write_uint(static_cast<std::uint32_t>(contentType.size()));
    archive.write_bytes(contentType.data(), static_cast<std::ptrdiff_t>(contentType.size()));
    archive.write_uint(static_cast<std::uint32_t>(payload.size()));
    archive.write_bytes(payload.data(), static_cast<std::ptrdiff_t>(payload.size()));
}

void DecodeBlobStream(const std::vector<char>& stream, std::string& contentType, std::vector<char>& payload)
{
    contentType.clear();
    payload.clear();
    try {
        Zav::ByteVectorArchive archive(stream);
        const std::size_t typeLength = ReadCheckedLength(stream, archive, 1);
        contentType.resize(typeLength);
        archive.read_bytes(contentType.data(), static_cast<std::ptrdiff_t>(typeLength));
        // The position is now behind the type, so this length is judged against the rest alone. If
        // it fails, the type already read is kept.
        const std::size_t payloadLength = ReadCheckedLength(stream, archive, 1);
        payload.resize(payloadLength);
        archive.read_bytes(payload.data(), static_cast<std::ptrdiff_t>(payloadLength));
    } catch (const Zav::IArchiveException&) {
    }
}

// ---- The records ---------------------------------------------------------------------

int CHdrList::GetNewBlobId() const
{
    std::set<int> used;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == kBlobHeadId) {
            used.insert(Zav::hdr::I32(*entry, 0));
        }
    }
    // Takes the smallest free id from 1 up: with 1, 2 and 4 in use the result is 3. The id of a
    // deleted blob can therefore come back.
    int id = 1;
    while (used.count(id) != 0) {
        ++id;
    }
    return id;
}

void CHdrList::WriteBlob(int blobId, const std::string& contentType, const std::vector<char>& payload)
{
    std::vector<char> stream;
    EncodeBlobStream(contentType, payload, stream);
    const std::size_t length = stream.size();
    // Rounds up: 2048 bytes need one chunk, 2049 need two.
    const std::size_t chunks = (length + kBlobChunkDataSize - 1) / kBlobChunkDataSize;

    // Head layout: blob id at 0, chunk count at 4, stream length at 8. ReadBlob relies on the id
    // and the count.
    std::vector<std::uint8_t> head(kBlobHeadSize, 0);
    Zav::hdr::Put<std::int32_t>(head, 0, blobId);
    Zav::hdr::Put<std::int32_t>(head, 4, static_cast<std::int32_t>(chunks));
    Zav::hdr::Put<std::int32_t>(head, 8, static_cast<std::int32_t>(length));
    AddRecord(kBlobHeadId, kBlobHeadSize, head.data(), -1);

    for (std::size_t index = 0; index < chunks; ++index) {
        const std::size_t offset = index * kBlobChunkDataSize;
        // The last chunk takes the remainder: 5000 bytes are split into 2048, 2048 and 904.
        const std::size_t part = std::min<std::size_t>(kBlobChunkDataSize, length - offset);
        // Each chunk record has the full 2060 bytes, 12 of fields and 2048 of data. A short last
        // part leaves zeros behind it, and the length at 8 tells the reader where its data ends.
        std::vector<std::uint8_t> chunk(kBlobChunkSize, 0);
        Zav::hdr::Put<std::int32_t>(chunk, 0, blobId);
        Zav::hdr::Put<std::int32_t>(chunk, 4, static_cast<std::int32_t>(index));
        Zav::hdr::Put<std::int32_t>(chunk, 8, static_cast<std::int32_t>(part));
        std::memcpy(chunk.data() + 12, stream.data() + offset, part);
        AddRecord(kBlobChunkId, kBlobChunkSize, chunk.data(), -1);
    }
}

void CHdrList::ReadBlob(int blobId, std::string& contentType, std::vector<char>& payload) const
{
    // Emptied first, so every early return below hands out empty results.
    contentType.clear();
    payload.clear();
    const sHdrEntry* head =
        FindEntryWhere(kBlobHeadId, [blobId](const Zav::BoundedBytes& data) { return Zav::hdr::I32(data, 0) == blobId; });
    if (head == nullptr) {
        return;
    }
    const std::int32_t chunkCount = Zav::hdr::I32(*head, 4);
    // Holds the chunks of all blobs, which is why the search below compares the blob id as well as
    // the index.
    const CHdrSubList chunks(kBlobChunkId, *this, kBlobChunkSize);
    std::vector<char> stream;
    // Searching anew for each index makes the order of the chunk records in the list irrelevant;
    // of duplicates the first one counts. A count of 0 or less collects nothing.
    for (std::int32_t index = 0; index < chunkCount; ++index) {
        const CHdrSubList::Block* found = nullptr;
        for (POSITION position = chunks.GetHeadPosition(); position != nullptr;) {
            const CHdrSubList::Block* block = chunks.GetNextBlock(position);
            const Zav::BoundedBytes data(block->data(), block->size());
            if (Zav::hdr::I32(data, 0) == blobId && Zav::hdr::I32(data, 4) == index) {
                found = block;
                break;
            }
        }
        if (found == nullptr) {
            // A gap ends the read before decoding, so a partly joined stream is never handed out.
            return;
        }
        const std::int32_t part = Zav::hdr::I32(Zav::BoundedBytes(found->data(), found->size()), 8);
        // A length outside the format reads like a missing chunk; it never
        // reaches past the chunk's 2048 data bytes.
        if (part < 1 || part > kBlobChunkDataSize || found->size() < static_cast<std::size_t>(12 + part)) {
            return;
        }
        stream.insert(stream.end(), found->begin() + 12, found->begin() + 12 + part);
    }
    // The lengths inside the joined stream decide where type and payload end.
    DecodeBlobStream(stream, contentType, payload);
}

void CHdrList::DeleteBlob(int blobId)
{
    // Head and chunks must go together. Without its head the id counts as free again, and a chunk
    // left behind could be picked up by ReadBlob for the next blob with that id.
    RemoveRecords(kBlobHeadId, blobId);
    RemoveRecords(kBlobChunkId, blobId);
}
