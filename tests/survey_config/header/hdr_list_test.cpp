// CHdrList: the packed stream of a settings table read and written through a
// real buffer (caches, appends, heads without addresses), faulty streams read
// without a sanitizer report, and the record operations: counting, finding,
// removing by key, replacing from a sub-list and the deep copy.
#include "survey_config/header/hdr_list.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/win32/object_names.h"
#include "survey_config/header/hdr_sub_list.h"
#include "tests/survey_config/header/hdr_test_support.h"

namespace {

using zav_test::Bytes;
using zav_test::HdrData;
using zav_test::HdrStreamBuilder;
using zav_test::HdrTableFixture;
using zav_test::RecordBytes;
using zav_test::SurveyUnitData;
using zav_test::UtcToGpsData;

// Exercises CHdrList in two ways: streams put into a shared-memory table by the fixture and read
// back, and lists filled directly with AddRecord. In the stream tests the writer side lays down or
// receives the packed bytes and a second list reads them, with the lock taken around the write and
// read calls. Records 139 and 153 also feed the caches UtcToGps and SurveyUnitFactor, so many
// tests check both the entries and these two values. The subclass here frees its entries when it
// goes out of scope, which lets a test stop at a failed ASSERT without leaking them.
class CHdrListOwned : public CHdrList {
 public:
  using CHdrList::CHdrList;
  // A derived destructor runs before that of its base, so the list is still whole while DeleteAll
  // walks it.
  ~CHdrListOwned() override { DeleteAll(); }
};

// GetNextEntry moves the position on as it returns an entry, so the loop has no step of its own
// and ends when the position becomes null. The ids come out in list order, duplicates included.
std::vector<int> Ids(const CHdrList& list) {
  std::vector<int> ids;
  for (POSITION position = list.GetHeadPosition(); position != nullptr;) ids.push_back(list.GetNextEntry(position)->RecId);
  return ids;
}

// Copies the bytes instead of casting the pointer, because the packed stream puts fields at odd
// addresses such as offset 63. The offset is in bytes and is not checked: the caller must know
// that four bytes are there.
std::int32_t Int32Of(const void* data, std::size_t offset = 0) {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const unsigned char*>(data) + offset, sizeof value);
  return value;
}

TEST_F(HdrTableFixture, StreamRecordsAreAppendedAndSetTheCaches) {
  const HdrStreamBuilder stream = HdrStreamBuilder()
                                      .RecordWithSize(139, 4, UtcToGpsData(18.5F), 3, 0x21, 0xDEADBEEF)
                                      .Record(153, SurveyUnitData(2.0))
                                      .Record(13, HdrData(13, 77));
  const int table = StreamTable(stream.bytes(), stream.count());
  CHdrListOwned list;
  // This record is in the list before the read. Its place at the front of the expected ids shows
  // that a read appends and does not replace.
  list.AddRecord(16, 80, HdrData(16, 1).data(), -1);
  Read(list, table);
  EXPECT_EQ((std::vector<int>{16, 139, 153, 13}), Ids(list));
  EXPECT_DOUBLE_EQ(18.5, list.UtcToGps);
  EXPECT_DOUBLE_EQ(2.0, list.SurveyUnitFactor);
  const sHdrEntry* utc = list.FindEntry(139, 1);
  ASSERT_NE(nullptr, utc);
  EXPECT_EQ(4, utc->Size);
  EXPECT_EQ(3, utc->EventIndex);
  EXPECT_EQ(0x21, utc->Type);
  EXPECT_EQ(77, Int32Of(list.FindRecord(13, 1)));

  // The same table read again appends its three records once more: 4 + 3 = 7.
  Read(list, table);
  EXPECT_EQ(7, list.GetCount());
  list.RemoveRecords(139, 0);
  EXPECT_EQ(0, list.CountRecords(139));
  // Both 139 records are gone, yet the cache keeps the last value. A cached value is therefore no
  // proof that its record is still in the list.
  EXPECT_DOUBLE_EQ(18.5, list.UtcToGps);
}

TEST_F(HdrTableFixture, WrittenStreamReadsBackWithZeroPointerSlots) {
  CHdrListOwned list;
  list.AddRecord(139, 4, UtcToGpsData(17.0F).data(), 5);
  list.AddRecord(74, 3, Bytes{1, 2, 3}.data(), -1);
  list.AddRecord(166, 28080, HdrData(166, 9).data(), -1);
  const int table = writer_.AddTable(3, 2, 16);
  ASSERT_TRUE(writer_.Lock());
  EXPECT_TRUE(list.WriteToSharedMemory(writer_.Buffer(), table));
  writer_.Unlock();

  const Bytes written = TableBytes(table);
  // Each record takes a head of 28 bytes and then its data with no padding between records: 84 + 4
  // + 3 + 28080 = 28171 bytes.
  ASSERT_EQ(28u * 3 + 4 + 3 + 28080, written.size());
  // The heads start at 0, at 28 + 4 = 32 and at 32 + 28 + 3 = 63. The first four bytes of each
  // must be zero in the shared stream.
  for (std::size_t head : {std::size_t{0}, std::size_t{32}, std::size_t{63}}) EXPECT_EQ(0, Int32Of(written.data(), head)) << head;
  // The second head starts at 32, with its id at 32 + 4 and its size at 32 + 8.
  EXPECT_EQ(74, Int32Of(written.data(), 36));
  EXPECT_EQ(3, Int32Of(written.data(), 40));

  CHdrListOwned back;
  Read(back, table);
  ASSERT_EQ((std::vector<int>{139, 74, 166}), Ids(back));
  EXPECT_EQ(5, back.FindEntry(139, 1)->EventIndex);
  EXPECT_EQ(Bytes({1, 2, 3}), Bytes(back.FindEntry(74, 1)->Data.begin(), back.FindEntry(74, 1)->Data.end()));
  EXPECT_EQ(9, Int32Of(back.FindRecord(166, 1)));
  EXPECT_DOUBLE_EQ(17.0, back.UtcToGps);
}

// The stream goes into the buffer in one copy that answers whether it is
// whole: a write that meets another process's shrink of the buffer is lost
// and says so.
TEST_F(HdrTableFixture, AWriteThatMeetsAShrinkOfTheBufferSaysItWasLost) {
  CHdrListOwned list;
  list.AddRecord(139, 4, UtcToGpsData(17.0F).data(), 5);
  list.AddRecord(166, 28080, HdrData(166, 9).data(), -1);
  const int table = writer_.AddTable(3, 2, 16);
  ASSERT_TRUE(writer_.Lock());
  // The first write has to succeed, so that the failure further down can come only from the
  // shrink.
  ASSERT_TRUE(list.WriteToSharedMemory(writer_.Buffer(), table));
  // The segment name carries the buffer's generation, so it is put together while the lock is held
  // and after the table has been added.
  const std::string segment = name_ + "_" + std::to_string(writer_.Buffer().GetGeneration());
  const std::string path = Zav::platform::ObjectPath(segment);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  // Cutting the file to length 0 takes the pages from under the mapping. Touching a mapped page
  // past the end of its file raises SIGBUS, so the next write has to get through that and return
  // false, not end the process.
  ASSERT_EQ(0, ::ftruncate(fd, 0)) << path;
  ::close(fd);
  EXPECT_FALSE(list.WriteToSharedMemory(writer_.Buffer(), table)) << "a write into zeros was taken for whole";
  writer_.Unlock();
}

// The table starts with one record in it, so the zero count and zero size show that writing an
// empty list clears what was there. A write that merely skipped an empty list would leave the old
// record behind.
TEST_F(HdrTableFixture, EmptyListWritesAnEmptyTable) {
  const int table = StreamTable(HdrStreamBuilder().Record(13, HdrData(13)).bytes(), 1);
  CHdrListOwned list;
  ASSERT_TRUE(writer_.Lock());
  EXPECT_TRUE(list.WriteToSharedMemory(writer_.Buffer(), table));
  EXPECT_EQ(0u, writer_.Buffer().GetRecordCount(table));
  EXPECT_EQ(0u, writer_.Buffer().GetTableSize(table));
  writer_.Unlock();
}

// The lock belongs to the caller and not to the list call, so it is still held after the exception
// and has to be given back by hand on both sides.
TEST_F(HdrTableFixture, TableBeyondTheCountThrowsTheBuffersError) {
  StreamTable(Bytes{}, 0);
  CHdrListOwned list;
  ASSERT_TRUE(reader_.Lock());
  EXPECT_THROW(static_cast<void>(list.ReadFromSharedMemory(reader_, 2)), std::out_of_range);
  reader_.Unlock();
  ASSERT_TRUE(writer_.Lock());
  EXPECT_THROW(static_cast<void>(list.WriteToSharedMemory(writer_.Buffer(), 5)), std::out_of_range);
  writer_.Unlock();
}

// Faulty streams: only whole records inside the block are read.
struct FaultyStream {
  // Serves as the printed value of a case and as the source of its test name, so two faults must
  // still differ once their punctuation has become underscores.
  const char* fault;
  Bytes bytes;
  // The record count announced for the table, which may disagree with what the bytes hold.
  std::uint32_t count;
  // The ids the list must hold after the read, in stream order.
  std::vector<int> ids;
};
// GoogleTest finds this overload through the namespace of the type and prints the short text in
// place of the raw bytes of the struct.
void PrintTo(const FaultyStream& c, std::ostream* out) { *out << c.fault; }

// The fixture is already a GoogleTest test class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second test base.
class FaultyStreams : public HdrTableFixture, public ::testing::WithParamInterface<FaultyStream> {};

TEST_P(FaultyStreams, ReadOnlyWholeRecordsInsideTheBlock) {
  const int table = StreamTable(GetParam().bytes, GetParam().count);
  CHdrListOwned list;
  Read(list, table);
  EXPECT_EQ(GetParam().ids, Ids(list));
  for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
    const sHdrEntry* entry = list.GetNextEntry(position);
    // Holds even for a record that carries fewer bytes than its id's fixed size, so code that
    // reads fields at fixed offsets stays inside the block.
    EXPECT_GE(entry->Data.size(), static_cast<std::size_t>(GetHdrRecordSize(entry->RecId)));
  }
}

// Used by two cases that differ only in the announced count: with 5 the read stops at the end of
// the block after three records, with 0 it takes none.
const Bytes kThreeRecords =
    HdrStreamBuilder().Record(13, HdrData(13)).Record(16, HdrData(16)).Record(139, UtcToGpsData(1.0F)).bytes();

// A size that is negative or larger than the rest of the block ends the read, and the records
// before it are kept. Record 16 has 80 bytes, so 81 is just one too many, while 0x7fffffff would
// overflow if added to a position in a signed int. The torn head has 20 of the 28 bytes. A size
// that is merely below the fixed size does not end the read: 153 with 8 bytes is taken and the 13
// after it is found.
INSTANTIATE_TEST_SUITE_P(
    Header, FaultyStreams,
    ::testing::Values(
        FaultyStream{"count 5 over 3 records", kThreeRecords, 5, {13, 16, 139}},
        FaultyStream{"count 0", kThreeRecords, 0, {}},
        FaultyStream{"size -1", HdrStreamBuilder().Record(13, HdrData(13)).RecordWithSize(16, -1, HdrData(16)).bytes(), 2, {13}},
        FaultyStream{"size past the block", HdrStreamBuilder().Record(13, HdrData(13)).RecordWithSize(16, 81, HdrData(16)).bytes(), 2, {13}},
        FaultyStream{"size far past the block", HdrStreamBuilder().RecordWithSize(16, 0x7fffffff, HdrData(16)).bytes(), 1, {}},
        FaultyStream{"torn head", HdrStreamBuilder().Record(13, HdrData(13)).Raw(Bytes(20, 1)).bytes(), 2, {13}},
        FaultyStream{"size below the fixed size", HdrStreamBuilder().RecordWithSize(153, 8, Bytes(8, 0x55)).Record(13, HdrData(13)).bytes(), 2, {153, 13}}),
    [](const auto& info) {
      std::string name = info.param.fault;
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "size -1"
      // becomes "size__1". The cast is needed because isalnum is undefined for negative char
      // values.
      for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(HdrTableFixture, ShortRecordGetsAFixedSizeBlockAndKeepsItsSize) {
  const int table = StreamTable(HdrStreamBuilder().RecordWithSize(153, 8, Bytes(8, 0x55)).bytes(), 1);
  CHdrListOwned list;
  Read(list, table);
  const sHdrEntry* entry = list.FindEntry(153, 1);
  ASSERT_NE(nullptr, entry);
  // Size tells what the stream carried and Data.size() what may be read, here 8 against 48. The 40
  // bytes in between are zeros, so a field in that range reads as 0.
  EXPECT_EQ(8, entry->Size);
  ASSERT_EQ(48u, entry->Data.size());
  EXPECT_EQ(Bytes(40, 0), Bytes(entry->Data.begin() + 8, entry->Data.end()));
  // The factor's field lies beyond what the record carries: the cache stays.
  EXPECT_DOUBLE_EQ(1.0, list.SurveyUnitFactor);
}

// A list of ids 13 (values 1, 2, 3) interleaved with 16 and 5.
CHdrListOwned* Interleaved(CHdrListOwned& list) {
  // Only the 13s get a running value, written at offset 0; the others get 0. With ten times the id
  // as event index, each 13 has 130. The list ends up with three 13s, two 16s and two 5s.
  int value = 0;
  for (int id : {16, 13, 5, 13, 16, 5, 13}) list.AddRecord(id, GetHdrRecordSize(id), HdrData(id, id == 13 ? ++value : 0).data(), 10 * id);
  return &list;
}

TEST(HdrList, FindsTheNthRecordOfAnIdAmongOthers) {
  CHdrListOwned list;
  Interleaved(list);
  // Numbers start at 1 and count only records of the given id: the second 13 is the fourth entry
  // of the list. Zero and numbers past the count give null.
  EXPECT_EQ(2, Int32Of(list.FindRecord(13, 2)));
  // The cast selects the const overload, which must find the same records.
  EXPECT_EQ(3, Int32Of(static_cast<const CHdrList&>(list).FindRecord(13, 3)));
  EXPECT_EQ(nullptr, list.FindRecord(13, 0));
  EXPECT_EQ(nullptr, list.FindRecord(13, 4));
  EXPECT_EQ(nullptr, list.FindEntry(99, 1));
  int event_index = 7;
  // A miss leaves the caller's event index alone, so the 7 set before the call survives.
  EXPECT_EQ(nullptr, list.FindRecordEx(13, 4, &event_index));
  EXPECT_EQ(7, event_index);
  EXPECT_NE(nullptr, list.FindRecordEx(13, 1, &event_index));
  EXPECT_EQ(130, event_index);
}

TEST(HdrList, CountsPairsAndTriplesInOnePass) {
  CHdrListOwned list;
  Interleaved(list);
  int a = -1, b = -1, c = -1;
  // With the same id given twice a record counts toward the first counter only, so the total stays
  // 2 and does not double.
  EXPECT_EQ(2, list.CountRecordPair(5, 5, &a, &b));
  EXPECT_EQ(2, a);
  EXPECT_EQ(0, b);
  // All counters are set anew, not added to: 3 + 2 + 2 = 7.
  EXPECT_EQ(7, list.CountRecordTriple(13, 16, 5, &a, &b, &c));
  EXPECT_EQ(3, a);
  EXPECT_EQ(2, b);
  EXPECT_EQ(2, c);
  // The counters may be null when only the total is wanted: 3 + 2 = 5.
  EXPECT_EQ(5, list.CountRecordPair(13, 16, nullptr, nullptr));
}

TEST(HdrList, RemoveRecordsComparesKeysOnlyForDredgingAndBlobs) {
  CHdrListOwned list;
  list.AddRecord(210, 64, RecordBytes(64).Int32(4, 7).data(), -1);
  list.AddRecord(210, 64, RecordBytes(64).Int32(4, 8).data(), -1);
  list.AddRecord(16, 80, RecordBytes(80).Int32(4, 7).data(), -1);
  list.AddRecord(16, 80, RecordBytes(80).Int32(4, 8).data(), -1);
  list.AddRecord(269, 12, RecordBytes(12).Int32(0, 7).data(), -1);
  list.AddRecord(270, 2060, RecordBytes(2060).Int32(0, 8).data(), -1);
  list.RemoveRecords(210, 7);
  // No 16 has the key 12345, yet both go: for this id the key is not compared and the whole id is
  // removed.
  list.RemoveRecords(16, 12345);
  // For 269 and 270 the key is the value at offset 0, while for 210 it is at offset 4. The 269
  // holds 7 and stays; the 270 holds 8 and goes.
  list.RemoveRecords(269, 8);
  list.RemoveRecords(270, 8);
  EXPECT_EQ((std::vector<int>{210, 269}), Ids(list));
  EXPECT_EQ(8, Int32Of(list.FindRecord(210, 1), 4));
}

TEST(HdrList, RemoveRecordRefusesNumbersOutsideTheCount) {
  CHdrListOwned list;
  Interleaved(list);
  EXPECT_FALSE(list.RemoveRecord(13, 0));
  EXPECT_FALSE(list.RemoveRecord(13, 4));
  EXPECT_TRUE(list.RemoveRecord(13, 2));
  // Later records move up after a removal: the values 1, 2, 3 become 1, 3, so number 2 now finds
  // 3. A loop that removes by number has to allow for this.
  EXPECT_EQ(3, Int32Of(list.FindRecord(13, 2)));
}

TEST(HdrListReplace, SurplusRecordsAreTheFirstOnesAndSurvivorsKeepTheirEntries) {
  CHdrListOwned list;
  for (int i = 1; i <= 5; ++i) list.AddRecord(16, 80, HdrData(16, i).data(), 100 + i);
  list.AddRecord(13, 72, HdrData(13, 50).data(), -1);
  CHdrSubList sub;
  sub.AppendBlock(Zav::BoundedBytes(HdrData(16, 21).data(), 80), 80);
  sub.AppendBlock(Zav::BoundedBytes(HdrData(16, 22).data(), 80), 80);
  // Five records against two blocks leave 5 - 2 = 3 too many, and the entries with event indexes
  // 101 to 103 go. The entries with 104 and 105 stay and take the data 21 and 22, so after a
  // replace an event index belongs to the entry and not to the new data.
  EXPECT_TRUE(list.ReplaceRecords(sub, 16, 80));
  ASSERT_EQ(2, list.CountRecords(16));
  EXPECT_EQ(104, list.FindEntry(16, 1)->EventIndex);
  EXPECT_EQ(105, list.FindEntry(16, 2)->EventIndex);
  EXPECT_EQ(21, Int32Of(list.FindRecord(16, 1)));
  EXPECT_EQ(22, Int32Of(list.FindRecord(16, 2)));
  CHdrSubList none;
  // An empty sub-list means zero records wanted: all 16s are removed, the call still returns true
  // and other ids stay.
  EXPECT_TRUE(list.ReplaceRecords(none, 16, 80));
  EXPECT_EQ((std::vector<int>{13}), Ids(list));
}

TEST(HdrListReplace, MissingRecordsAreAppendedZeroedAndShortOnesGrown) {
  CHdrListOwned list;
  list.AddRecord(139, 2, Bytes{1, 1}.data(), 4);
  CHdrSubList sub;
  sub.AppendBlock(Zav::BoundedBytes(UtcToGpsData(19.0F).data(), 4), 4);
  // Only two bytes are supplied for a block of eight; the other six are expected as zeros in the
  // second record.
  sub.AppendBlock(Zav::BoundedBytes(Bytes{9, 9}.data(), 2), 8);
  EXPECT_TRUE(list.ReplaceRecords(sub, 139, 8));
  const sHdrEntry* first = list.FindEntry(139, 1);
  const sHdrEntry* second = list.FindEntry(139, 2);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(8, first->Size);
  EXPECT_EQ(4, first->EventIndex);
  // 19.0F is 0x41980000, stored low byte first as 00 00 98 41. The four bytes after it are the
  // zeros added in growing the record to 8.
  EXPECT_EQ(Bytes({0, 0, 0x98, 0x41, 0, 0, 0, 0}), first->Data);
  EXPECT_EQ(-1, second->EventIndex);
  EXPECT_EQ(Bytes({9, 9, 0, 0, 0, 0, 0, 0}), second->Data);
  // The last record copied sets the cache: 9,9,0,0 as a float is tiny.
  EXPECT_LT(list.UtcToGps, 1e-30);
}

TEST(HdrListReplace, FallbackUsesTheNewIdWhenPresent) {
  CHdrListOwned list;
  list.AddRecord(219, 352, nullptr, -1);
  list.AddRecord(183, 108, nullptr, -1);
  CHdrSubList sub;
  sub.AppendBlock(Zav::BoundedBytes(HdrData(183, 5).data(), 108), 108);
  // With both ids in the list the data goes to 219 and the old 183 keeps its zeros. Once 219 is
  // removed, the same call writes to 183.
  EXPECT_TRUE(list.ReplaceRecordsFallback(sub, 183, 219, 108));
  EXPECT_EQ(5, Int32Of(list.FindRecord(219, 1)));
  EXPECT_EQ(0, Int32Of(list.FindRecord(183, 1)));
  list.RemoveRecords(219, 0);
  EXPECT_TRUE(list.ReplaceRecordsFallback(sub, 183, 219, 108));
  EXPECT_EQ(5, Int32Of(list.FindRecord(183, 1)));
}

TEST(HdrList, AddRecordWithoutSourceIsZeroAndSetRecordDataRefreshesTheCache) {
  CHdrListOwned list;
  auto* data = static_cast<std::uint8_t*>(list.AddRecord(153, 48, nullptr, -1));
  EXPECT_EQ(Bytes(48, 0), Bytes(data, data + 48));
  // The zeroed record is taken at its word: the cache drops from its default 1.0 to 0.0 and stays
  // there until real data is set.
  EXPECT_DOUBLE_EQ(0.0, list.SurveyUnitFactor);
  const Bytes unit = SurveyUnitData(0.3048);
  // The id is passed along with the block so that the cache can follow the copy. Writing straight
  // through the data pointer would leave SurveyUnitFactor at its old value.
  list.SetRecordData(153, data, unit.data(), 48);
  EXPECT_DOUBLE_EQ(0.3048, list.SurveyUnitFactor);
  // A copy into a record's block stops at the block's end.
  const Bytes big(100, 0x11);
  auto* small = static_cast<std::uint8_t*>(list.AddRecord(74, 3, nullptr, -1));
  list.SetRecordData(74, small, big.data(), 100);
  EXPECT_EQ(Bytes(3, 0x11), Bytes(small, small + 3));
  const sHdrEntry* entry = list.FindEntry(74, 1);
  EXPECT_EQ(3u, entry->Data.size());
}

TEST(HdrList, DeepCopyStartsFromTheDefaults) {
  CHdrListOwned source;
  source.AddRecord(139, 4, UtcToGpsData(18.5F).data(), 2);
  source.AddRecord(13, 72, HdrData(13, 4).data(), -1);
  const CHdrListOwned copy(source);
  EXPECT_EQ((std::vector<int>{139, 13}), Ids(copy));
  EXPECT_DOUBLE_EQ(18.5, copy.UtcToGps);
  // Both lists free their entries at the end of the test, so a shared entry would be deleted
  // twice.
  EXPECT_NE(source.FindRecord(13, 1), copy.FindRecord(13, 1));
  EXPECT_EQ(2, copy.FindEntry(139, 1)->EventIndex);

  source.RemoveRecords(139, 0);
  // Set by hand with no 153 behind it, and the 139 is gone too, so neither of the source's cached
  // values has a record any more.
  source.SurveyUnitFactor = 3.0;
  CHdrListOwned assigned;
  assigned.AddRecord(16, 80, nullptr, -1);
  // The target loses its own 16. Its caches come from the defaults and the copied records, not
  // from the source's cache fields: 18.0 and 1.0, although the source holds 18.5 and 3.0.
  assigned = source;
  EXPECT_EQ((std::vector<int>{13}), Ids(assigned));
  EXPECT_DOUBLE_EQ(18.0, assigned.UtcToGps);
  EXPECT_DOUBLE_EQ(1.0, assigned.SurveyUnitFactor);
}

TEST(HdrList, ClearEventIndexesAndAddEntryTakeOverTheCallersEntry) {
  CHdrListOwned list;
  // The list takes ownership with AddEntry and deletes the entry later, so it must come from new
  // and must not be freed here.
  auto* entry = new sHdrEntry;
  entry->RecId = 139;
  entry->Size = 4;
  entry->EventIndex = 9;
  entry->Data = UtcToGpsData(16.0F);
  list.AddEntry(entry);
  EXPECT_DOUBLE_EQ(16.0, list.UtcToGps);
  list.ClearEventIndexes();
  EXPECT_EQ(-1, list.FindEntry(139, 1)->EventIndex);
  auto* shrunk = new sHdrEntry;
  shrunk->RecId = 13;
  // Size claims 100 bytes while Data is still empty. AddEntry brings Data up to Size, so that
  // readers going by Size stay inside the block.
  shrunk->Size = 100;
  list.AddEntry(shrunk);
  EXPECT_EQ(100u, list.FindEntry(13, 1)->Data.size());
}

}  // namespace
