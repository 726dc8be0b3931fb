// An object's outline and the survey's WKT text, stored inline in an object
// record or as BLOBs owned by a shape record 268 / WKT record 272, and the
// integrity report of the list's entries.
#include <algorithm>
#include <cstring>

#include "platform/mfc/file_exception.h"
#include "platform/mfc/stdio_file.h"
#include "survey_config/header/hdr_blob.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"

using Zav::BoundedBytes;
using Zav::hdr::I32;

namespace {

constexpr int kObjectRecord = 166;
// The int32 count sits directly before the points, which start at offset 80.
constexpr std::size_t kPointCountOffset = 76;
constexpr std::size_t kPointsOffset = 80;
constexpr int kMaxInlinePoints = 1000;
constexpr int kShapeRecord = 268;
constexpr int kShapeSize = 400;
constexpr int kShapeKindOutline = 1;
constexpr int kWkt1 = 272;

} // namespace

// ---- Vessel shape -------------------------------------------------------------------

void CHdrList::GetVesselShape(int objectId, std::vector<sShapePoint>& points) const
{
    // Cleared first, so that each early return below leaves an empty outline and no points from
    // the caller's previous object.
    points.clear();
    const sHdrEntry* object = FindEntryWhere(kObjectRecord, [objectId](const BoundedBytes& data) {
        return objectId < 0 || I32(data, 40) == objectId;
    });
    if (object != nullptr) {
        const BoundedBytes data = object->DataView();
        // The record has room for 1000 points; a larger stored count is
        // clamped rather than read past them.
        const int count = std::clamp<std::int32_t>(I32(data, kPointCountOffset), 0, kMaxInlinePoints);
        // The vector gets its full size before the copy, because CopyPadded writes straight into
        // its storage.
        points.resize(static_cast<std::size_t>(count));
        if (count > 0) {
            data.CopyPadded(kPointsOffset, points.data(), points.size() * sizeof(sShapePoint));
        }
        // Once a 166 record is found the answer is final: even with a count of 0, the shape
        // records are not searched.
        return;
    }
    // Objects without a 166 record have their outline in a BLOB: the shape record of kind 1 holds
    // the BLOB's id at offset 8.
    const sHdrEntry* shape = FindEntryWhere(kShapeRecord, [objectId](const BoundedBytes& data) {
        return objectId < 0 || (I32(data, 0) == objectId && I32(data, 4) == kShapeKindOutline);
    });
    if (shape == nullptr) {
        return;
    }
    std::string type;
    std::vector<char> payload;
    ReadBlob(I32(*shape, 8), type, payload);
    // The content type is checked before decoding, since an id may lead to a BLOB of another kind
    // or to none; the outline then stays empty.
    if (type == kVesselShapeContentType && !payload.empty()) {
        DecodeVesselShape(payload, points);
    }
}

void CHdrList::SetVesselShape(int objectId, const std::vector<sShapePoint>& points)
{
    if (void* object = FindObjectRecord(objectId)) {
        // The finder returns a bare data pointer, but the changes below need the entry's Data
        // vector, so the entry is looked up again.
        sHdrEntry* entry = OwnerOf(object);
        // Points beyond the inline room are dropped: of 1200 points the first 1000 are stored.
        const int count = static_cast<int>(std::min<std::size_t>(points.size(), kMaxInlinePoints));
        Zav::hdr::Put<std::int32_t>(entry->Data, kPointCountOffset, count);
        const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(sShapePoint);
        if (count > 0 && entry->Data.size() >= kPointsOffset + bytes) {
            std::memcpy(entry->Data.data() + kPointsOffset, points.data(), bytes);
        }
        return;
    }
    // BLOB outlines are written only for objects with a 267 record. For an unknown object the call
    // ends here and changes nothing.
    if (FindObjectRecordM(objectId) == nullptr) {
        return;
    }
    std::vector<char> payload;
    EncodeVesselShape(points, payload);
    if (void* shape = FindShapeRecord(objectId, kShapeKindOutline)) {
        const int blobId = I32(OwnerOf(shape)->DataView(), 8);
        // The old BLOB goes before the new one is written, because both use the same id; in the
        // reverse order the new outline would be deleted. Keeping the id means the shape record
        // needs no change.
        DeleteBlob(blobId);
        WriteBlob(blobId, kVesselShapeContentType, payload);
        return;
    }
    // First outline of this object: the BLOB is stored under a fresh id, then a shape record is
    // added that points to it.
    const int blobId = GetNewBlobId();
    WriteBlob(blobId, kVesselShapeContentType, payload);
    // Zero-filled, so that the fields not set below have a defined value. Offsets 0, 4 and 8 are
    // the ones GetVesselShape searches and reads.
    std::vector<std::uint8_t> record(kShapeSize, 0);
    Zav::hdr::Put<std::int32_t>(record, 0, objectId);
    Zav::hdr::Put<std::int32_t>(record, 4, kShapeKindOutline);
    Zav::hdr::Put<std::int32_t>(record, 8, blobId);
    Zav::hdr::Put<std::int32_t>(record, 288, 63);
    Zav::hdr::Put<double>(record, 344, 1.0);
    Zav::hdr::Put<double>(record, 352, 1.0);
    Zav::hdr::Put<double>(record, 360, 1.0);
    AddRecord(kShapeRecord, kShapeSize, record.data(), -1);
}

// ---- WKT text -----------------------------------------------------------------------------

void CHdrList::GetWkt1Text(std::string& text, int* blobId) const
{
    text.clear();
    // Preset to -1, so the caller gets a defined id on every path.
    if (blobId != nullptr) {
        *blobId = -1;
    }
    const sHdrEntry* record = FindEntry(kWkt1, 1);
    if (record == nullptr) {
        return;
    }
    const int id = I32(*record, 0);
    std::string type;
    std::vector<char> payload;
    ReadBlob(id, type, payload);
    // The id is reported only along with a usable text. A 272 record whose BLOB is missing, empty
    // or of another type still leaves -1.
    if (type == kWkt1ContentType && !payload.empty()) {
        DecodeWkt1Text(payload, text);
        if (blobId != nullptr) {
            *blobId = id;
        }
    }
}

void CHdrList::SetWkt1Text(const std::string& text, int blobId)
{
    std::vector<char> payload;
    EncodeWkt1Text(text, payload);
    if (sHdrEntry* record = FindEntry(kWkt1, 1)) {
        // The old BLOB must be deleted before the record's id is overwritten below, or its id
        // would be lost. With 5 stored and blobId 9, BLOB 5 is removed, the field becomes 9 and
        // the text is written under 9; with blobId -1 it is written under 5 again.
        DeleteBlob(I32(*record, 0));
        int id = blobId;
        if (blobId == -1) {
            id = I32(*record, 0);
        } else {
            Zav::hdr::Put<std::int32_t>(record->Data, 0, blobId);
        }
        WriteBlob(id, kWkt1ContentType, payload);
        return;
    }
    // Declared as int32_t because the variable itself serves as the record's data: `sizeof id`
    // makes the new record 4 bytes long.
    const std::int32_t id = blobId == -1 ? GetNewBlobId() : blobId;
    WriteBlob(id, kWkt1ContentType, payload);
    AddRecord(kWkt1, sizeof id, &id, -1);
}

// ---- Integrity ---------------------------------------------------------------------------

bool CHdrList::CheckIntegrity(const char* path) const
{
    // False has two meanings for the caller: a bad entry was found, or the report could not be
    // written because the path was null or the file failed to open.
    if (path == nullptr) {
        return false;
    }
    CStdioFile file;
    CFileException error;
    // modeCreate empties an existing file, so the report holds the results of this run alone.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error)) {
        return false;
    }
    bool sound = true;
    int number = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        // Counts good entries too, so the number in the report is the place in the whole list,
        // starting at 1.
        ++number;
        // The loop doesn't stop at the first bad entry, so all of them are reported. A third entry
        // with id 166 and size 0 gives "pHdrEntry 3 Size 0 RecId 166". If none is bad, the file
        // stays empty.
        if (entry->RecId <= 0 || entry->Size == 0) {
            // The entry by its position in the list: an address means nothing
            // outside this process.
            CString line;
            line.Format("pHdrEntry %d Size %d RecId %d \n", number, entry->Size, entry->RecId);
            file.WriteString(line);
            sound = false;
        }
    }
    file.Close();
    return sound;
}
