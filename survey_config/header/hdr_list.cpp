// CHdrList: counting, finding, adding, removing and replacing header records,
// the two cached values, the deep copy, and the packed stream of a settings
// table. The stream comes from another process: it is read through a bounded
// cursor that takes only whole records inside the table's block.
#include "survey_config/header/hdr_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/ipc/ipc_buffer_errors.h"
#include "survey_config/header/hdr_sub_list.h"

namespace {

// Whether the entry's key (for the ids that have one) equals `key`.
bool MatchesRemovalKey(const sHdrEntry& entry, int key)
{
    // Both reads are bounded, so a keyed record too short to hold its key does not match and
    // survives the removal.
    const Zav::BoundedBytes data = entry.DataView();
    if (entry.RecId == CHdrList::kDredgingId) {
        std::int32_t value = 0;
        return data.Read(4, value) && value == key;
    }
    if (entry.RecId == CHdrList::kBlobIdFirst || entry.RecId == CHdrList::kBlobIdSecond) {
        std::int32_t value = 0;
        return data.Read(0, value) && value == key;
    }
    // An id without a key matches whatever `key` is, so RemoveRecords takes out every record of
    // it.
    return true;
}

// The data a record was given: its first Size bytes. The zeros that fit a
// short record to its id's size are no value to cache.
Zav::BoundedBytes GivenData(const sHdrEntry& entry)
{
    // A record 153 given with Size 8 shows why the limit matters: its block is padded with zeros,
    // and a read at byte 40 of the whole block could yield a factor of 0.0. Cut to 8 bytes, the
    // read fails and the cached factor stays.
    return entry.DataView().Sub(0, static_cast<std::size_t>(std::max(entry.Size, 0)));
}

} // namespace

// The 10 is the number of list nodes CPtrList allocates at a time, not a limit on the records.
CHdrList::CHdrList() : CPtrList(10) {}

CHdrList::CHdrList(const CHdrList& other) : CPtrList(10)
{
    AppendCopiesOf(other);
}

CHdrList& CHdrList::operator=(const CHdrList& other)
{
    // Without this test, assigning a list to itself would delete the very entries that are to be
    // copied.
    if (this == &other) {
        return *this;
    }
    DeleteAll();
    // Appending sets a cached value only when a 139 or 153 comes along, so without this reset a
    // source lacking those records would leave the old survey's values in place.
    UtcToGps = kDefaultUtcToGps;
    SurveyUnitFactor = kDefaultSurveyUnitFactor;
    AppendCopiesOf(other);
    return *this;
}

CHdrList::~CHdrList() = default;

void CHdrList::DeleteAll()
{
    while (!IsEmpty()) {
        // The list stores plain void pointers; the cast is what makes delete run the entry's
        // destructor and release its data block.
        delete static_cast<sHdrEntry*>(RemoveHead());
    }
}

// ---- Counting and finding -------------------------------------------------

int CHdrList::CountRecords(int id) const
{
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (GetNextEntry(position)->RecId == id) {
            ++count;
        }
    }
    return count;
}

int CHdrList::CountRecordPair(int idA, int idB, int* countA, int* countB) const
{
    int a = 0;
    int b = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const int id = GetNextEntry(position)->RecId;
        // The else-if chain keeps the sum free of double counting: with idA and idB both 65 and
        // three such records, a is 3, b is 0 and the result is 3.
        if (id == idA) {
            ++a;
        } else if (id == idB) {
            ++b;
        }
    }
    if (countA != nullptr) *countA = a;
    if (countB != nullptr) *countB = b;
    return a + b;
}

int CHdrList::CountRecordTriple(int idA, int idB, int idC, int* countA, int* countB, int* countC) const
{
    int a = 0;
    int b = 0;
    int c = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const int id = GetNextEntry(position)->RecId;
        if (id == idA) {
            ++a;
        } else if (id == idB) {
            ++b;
        } else if (id == idC) {
            ++c;
        }
    }
    if (countA != nullptr) *countA = a;
    if (countB != nullptr) *countB = b;
    if (countC != nullptr) *countC = c;
    return a + b + c;
}

sHdrEntry* CHdrList::FindEntry(int id, int n) const
{
    if (n < 1) {
        return nullptr;
    }
    int seen = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        // `seen` advances only on entries of the id, because the id test comes first. With ids 65,
        // 68, 65 and n 2, the third entry is returned.
        if (entry->RecId == id && ++seen == n) {
            return entry;
        }
    }
    return nullptr;
}

void* CHdrList::FindRecord(int id, int n)
{
    sHdrEntry* entry = FindEntry(id, n);
    return entry == nullptr ? nullptr : entry->pData();
}

const void* CHdrList::FindRecord(int id, int n) const
{
    const sHdrEntry* entry = FindEntry(id, n);
    return entry == nullptr ? nullptr : entry->pData();
}

void* CHdrList::FindRecordEx(int id, int n, int* eventIndex)
{
    sHdrEntry* entry = FindEntry(id, n);
    if (entry == nullptr) {
        return nullptr;
    }
    if (eventIndex != nullptr) {
        *eventIndex = entry->EventIndex;
    }
    return entry->pData();
}

// ---- Adding and changing ------------------------------------------------------

void* CHdrList::AddRecord(int id, int size, const void* source, int eventIndex)
{
    auto entry = std::make_unique<sHdrEntry>();
    entry->RecId = id;
    entry->Size = std::max(size, 0);
    entry->EventIndex = eventIndex;
    // The block must be sized before the copy below, which writes Size bytes straight into it.
    // Whatever the copy does not cover stays zero.
    entry->FitData();
    if (source != nullptr && entry->Size > 0) {
        std::memcpy(entry->Data.data(), source, static_cast<std::size_t>(entry->Size));
    }
    // AppendOwned takes over the raw pointer and deletes the entry itself if the append throws, so
    // ownership has to be given up before the call.
    sHdrEntry* added = entry.release();
    AppendOwned(added);
    return added->pData();
}

void CHdrList::AddEntry(sHdrEntry* entry)
{
    if (entry == nullptr) {
        return;
    }
    entry->Size = std::max(entry->Size, 0);
    entry->FitData();
    AppendOwned(entry);
}

void CHdrList::SetRecordData(int id, void* block, const void* source, int size)
{
    if (block == nullptr || source == nullptr || size <= 0) {
        return;
    }
    std::size_t length = static_cast<std::size_t>(size);
    // Only a pointer to the start of a block is recognised. For any other pointer the length is
    // not limited here, and the caller must guarantee room for `size` bytes.
    const sHdrEntry* owner = OwnerOf(block);
    if (owner != nullptr) {
        length = std::min(length, owner->Data.size());
    }
    // The source may overlap the block, which memmove allows and memcpy does not.
    std::memmove(block, source, length);
    // The entry's Size is not changed by the copy, so for an owned block the cache sees only
    // fields within the Size the record already had. The id comes from the argument, not from the
    // entry.
    RefreshCache(id, owner != nullptr ? GivenData(*owner) : Zav::BoundedBytes(block, length));
}

// ---- Removing -------------------------------------------------------------------

bool CHdrList::RemoveRecord(int id, int n)
{
    if (n < 1) {
        return false;
    }
    int seen = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // GetNextEntry moves `position` on, so the current node is remembered here for RemoveAt.
        // Since `position` already points past it, the walk in RemoveRecords can continue after a
        // removal.
        const POSITION at = position;
        sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == id && ++seen == n) {
            RemoveAt(at);
            delete entry;
            return true;
        }
    }
    return false;
}

void CHdrList::RemoveRecords(int id, int key)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == id && MatchesRemovalKey(*entry, key)) {
            RemoveAt(at);
            delete entry;
        }
    }
}

bool CHdrList::ReplaceRecords(CHdrSubList& blocks, int id, int size)
{
    const std::size_t length = static_cast<std::size_t>(std::max(size, 0));
    const int want = static_cast<int>(blocks.GetCount());
    // Each removal renumbers the rest, so number 1 is always the next surplus record. With five
    // records and three blocks, the first two go and the last three are overwritten.
    for (int have = CountRecords(id); have > want; --have) {
        if (!RemoveRecord(id, 1)) {
            return false;
        }
    }
    for (int have = CountRecords(id); have < want; ++have) {
        AddRecord(id, static_cast<int>(length), nullptr, -1);
    }
    // The records of the id in order, paired with the blocks in order.
    POSITION blockPosition = blocks.GetHeadPosition();
    for (POSITION position = GetHeadPosition(); position != nullptr && blockPosition != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        // The block position moves only on a matching entry, so records of other ids in between do
        // not disturb the pairing.
        if (entry->RecId != id) {
            continue;
        }
        const CHdrSubList::Block* block = blocks.GetNextBlock(blockPosition);
        if (entry->Data.size() < length) {
            // Growing the vector can move its storage, so pointers obtained earlier from
            // FindRecord or AddRecord for this record may no longer be valid.
            entry->Data.resize(length, 0);
        }
        // Size never shrinks: a record of 100 bytes given blocks of 48 stays at 100 and keeps its
        // last 52 bytes.
        entry->Size = std::max(entry->Size, static_cast<std::int32_t>(length));
        Zav::BoundedBytes(block->data(), block->size()).CopyPadded(0, entry->Data.data(), length);
        RefreshCache(id, GivenData(*entry));
    }
    return true;
}

bool CHdrList::ReplaceRecordsFallback(CHdrSubList& blocks, int oldId, int newId, int size)
{
    return ReplaceRecords(blocks, CountRecords(newId) > 0 ? newId : oldId, size);
}

void CHdrList::ClearEventIndexes()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        GetNextEntry(position)->EventIndex = -1;
    }
}

// ---- Shared memory ------------------------------------------------------------

bool CHdrList::ReadFromSharedMemory(CIpcBuffer& buffer, int table)
{
    const std::uint32_t count = buffer.GetRecordCount(table);
    // The stream is parsed from our own copy of the block: each entry's size
    // is judged and used on the same bytes, whatever a peer writes meanwhile.
    std::vector<unsigned char> copy(buffer.GetTableSize(table));
    // Another process's shrink met during the copy: zeros, not entries
    // (CIpcBuffer::CopyBroken).
    if (buffer.ReadTableBytes(table, 0, copy.data(), static_cast<UINT>(copy.size())) != CIpcBuffer::RecordCopy::Done) {
        return false;
    }
    // Parsing starts only after the whole copy succeeded, so a broken copy leaves the list
    // untouched. The number appended is not passed on: a stream that ends early still counts as
    // success.
    AppendFromStream(Zav::BoundedBytes(copy.data(), copy.size()), count);
    return true;
}

std::uint32_t CHdrList::AppendFromStream(Zav::BoundedBytes stream, std::uint32_t count)
{
    Zav::ByteCursor cursor(stream);
    std::uint32_t appended = 0;
    for (; appended < count; ++appended) {
        sHdrEntryHead head{};
        Zav::BoundedBytes data;
        // The order of the tests matters: a negative Size must be caught before the cast, which
        // would turn it into a huge length. For example, in a stream of 100 bytes a record of Size
        // 40 uses 28 + 40 = 68; a second one of Size 40 finds only 4 bytes after its head and ends
        // the loop.
        if (!cursor.Read(head) || head.Size < 0 || !cursor.Take(static_cast<std::size_t>(head.Size), data)) {
            break;
        }
        auto entry = std::make_unique<sHdrEntry>(sHdrEntry::FromHead(head));
        // The bytes are copied because `stream` only refers to the caller's memory, which
        // ReadFromSharedMemory frees on return.
        entry->Data.assign(data.Data(), data.Data() + data.Size());
        entry->FitData();
        AppendOwned(entry.release());
    }
    return appended;
}

bool CHdrList::WriteToSharedMemory(CIpcBuffer& buffer, int table)
{
    // The sum is kept in 64 bits so that it can pass the 32-bit limit and be detected below.
    // Records of 40 and 0 data bytes give 68 + 28 = 96.
    std::uint64_t total = 0;
    std::uint32_t count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        total += sizeof(sHdrEntryHead) + static_cast<std::uint64_t>(GetNextEntry(position)->Size);
        ++count;
    }
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    // The stream is made in this process's memory and goes into the view in
    // one copy, which answers whether it is whole: a write during which
    // another process's shrink was met is lost, and the record count is left
    // as it was.
    std::vector<unsigned char> stream(static_cast<std::size_t>(total));
    unsigned char* out = stream.data();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        const sHdrEntryHead head = entry->ToHead();
        std::memcpy(out, &head, sizeof head);
        out += sizeof head;
        // Size bytes of data; zeros where a caller shrank the block under them.
        const std::size_t size = static_cast<std::size_t>(std::max(entry->Size, 0));
        entry->DataView().CopyPadded(0, out, size);
        out += size;
    }
    try {
        // The table has to have its new size before the bytes are written, and the count follows
        // only once they have arrived, so that it does not announce records whose write was lost.
        buffer.ResizeTable(table, static_cast<std::uint32_t>(total), true);
        if (buffer.WriteTableBytes(table, 0, stream.data(), static_cast<UINT>(stream.size())) == 0) {
            return false;
        }
        buffer.SetRecordCount(table, count);
    } catch (const Zav::IpcBuffer::LostWriteError&) {
        return false;  // the resize or the count met the shrink: as lost
    }
    return true;
}

// ---- Internals ----------------------------------------------------------------

void CHdrList::AppendOwned(sHdrEntry* entry)
{
    // AddTail can throw while allocating a node; until it has succeeded, the guard owns the entry
    // and frees it. Releasing the guard afterwards avoids a double owner.
    std::unique_ptr<sHdrEntry> owned(entry);
    AddTail(entry);
    owned.release();
    RefreshCache(entry->RecId, GivenData(*entry));
}

void CHdrList::AppendCopiesOf(const CHdrList& other)
{
    for (POSITION position = other.GetHeadPosition(); position != nullptr;) {
        // Going through AppendOwned rebuilds the cached values from the copied records in list
        // order, so the last 139 and the last 153 with a readable field decide them, not the other
        // list's cached fields.
        AppendOwned(new sHdrEntry(*other.GetNextEntry(position)));
    }
}

void CHdrList::RefreshCache(int id, const Zav::BoundedBytes& data)
{
    if (id == kUtcToGpsId) {
        float seconds = 0.0F;
        // A failed read leaves the previous value standing; the same holds for the factor below,
        // which needs bytes 40 to 47.
        if (data.Read(0, seconds)) {
            UtcToGps = seconds;
        }
    } else if (id == kSurveyUnitId) {
        double factor = 0.0;
        if (data.Read(kSurveyUnitFactorOffset, factor)) {
            SurveyUnitFactor = factor;
        }
    }
}

sHdrEntry* CHdrList::OwnerOf(const void* block) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        // Empty blocks are skipped because data() of an empty vector is no address that identifies
        // an entry.
        if (!entry->Data.empty() && entry->Data.data() == block) {
            return entry;
        }
    }
    return nullptr;
}
