// Tests of the history list: the stamping rules of the table, the reading of
// the new and the old history block and the writing of block 35.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mfc/exception.h"
#include "platform/mfc/mem_file.h"
#include "survey_config/header/his_list.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::RecordBytes;

// Exercises the history list from two sides: by stamping slots through its methods, and by reading
// files whose blocks are laid out byte by byte. The list is a table of 20 slots indexed by action,
// of which 1 to 19 can be stamped. OldEntry builds entries for block 8 and NewEntry for block 35,
// and ReadFromFile returns the number of the block it used, or 0. The fixed kTime lets the tests
// compare stamps exactly.
constexpr SYSTEMTIME kTime{2024, 3, 2, 12, 10, 20, 30, 400};

RecordBytes& PutTime(RecordBytes& record, std::size_t offset, const SYSTEMTIME& time)
{
    return record.Put(offset, time);
}

// An old entry is 104 bytes: action at 0, one 16-byte time at 4, key at 20, and the remaining 80
// bytes from 24 for the text.
Bytes OldEntry(std::int32_t action, std::int32_t key, const std::string& text)
{
    RecordBytes entry(104);
    entry.Int32(0, action).Int32(20, key).Text(24, text);
    PutTime(entry, 4, kTime);
    return entry.bytes();
}

// A new entry is 564 bytes. The two 16-byte times, left unset here, sit between the key and offset
// 44, followed by two texts of 260 bytes each: 44 + 260 = 304 and 304 + 260 = 564.
Bytes NewEntry(std::int32_t action, std::int32_t key)
{
    RecordBytes entry(564);
    entry.Int32(0, 1).Int32(4, action).Int32(8, key).Text(44, "user").Text(304, "note");
    return entry.bytes();
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Comparing raw bytes works because SYSTEMTIME is eight 16-bit words without padding.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(HisList, StampingKeepsTheUsedCount)
{
    CHisList list;
    EXPECT_EQ(list.GetUsedCount(), 0);
    list.SetAction(4, 7);
    // Stamping a slot again replaces its key but must not count it twice.
    list.SetAction(4, 8);
    EXPECT_EQ(list.GetUsedCount(), 1);
    EXPECT_EQ(list.GetEntry(4).KeyId, 8);
    EXPECT_EQ(list.GetEntry(4).Version, 1);
    EXPECT_EQ(list.GetEntry(4).Action, 4);
    EXPECT_NE(list.GetEntry(4).Start.wYear, 0);
    EXPECT_TRUE(SameTime(list.GetEntry(4).Start, list.GetEntry(4).End));

    // Clearing a slot that is already empty must not lower the count.
    list.ClearAction(5);
    EXPECT_EQ(list.GetUsedCount(), 1);
    // Actions 0 and 20 lie just outside the range that can be stamped, and both are ignored
    // without an error.
    list.SetAction(0, 1);
    list.SetAction(20, 1);
    EXPECT_EQ(list.GetUsedCount(), 1);
    list.ClearAction(4);
    EXPECT_EQ(list.GetUsedCount(), 0);
    EXPECT_EQ(list.GetEntry(4).Action, 0);
}

// With the last argument true, only End takes the given time, and Start keeps the one from the
// first call.
TEST(HisList, GivenTimeWithEndFlagChangesOnlyTheEndTime)
{
    CHisList list;
    list.SetAction(3, 1, &kTime, false);
    SYSTEMTIME later = kTime;
    later.wHour = 11;
    list.SetAction(3, 1, &later, true);
    EXPECT_TRUE(SameTime(list.GetEntry(3).Start, kTime));
    EXPECT_TRUE(SameTime(list.GetEntry(3).End, later));
}

TEST(HisList, TextsAreCutTo259Characters)
{
    CHisList list;
    // A null user makes the whole call a no-op, so the slot does not become used.
    list.SetText(2, nullptr, "ignored");
    EXPECT_EQ(list.GetUsedCount(), 0);
    const std::string user(300, 'u');
    list.SetText(2, user.c_str(), "comment");
    EXPECT_EQ(std::string(list.GetEntry(2).User), user.substr(0, 259));
    EXPECT_STREQ(list.GetEntry(2).Comment, "comment");
    // SetText alone is enough to mark a slot as used; no SetAction came before it.
    EXPECT_EQ(list.GetUsedCount(), 1);
}

TEST(HisList, GetEntryOutsideTheTableThrows)
{
    CHisList list;
    // Slot 0 and slot 19 bound the readable range, so 19 passes while -1 and 20 throw.
    EXPECT_NO_THROW(list.GetEntry(19));
    for (const int index : {-1, 20}) {
        try {
            list.GetEntry(index);
            ADD_FAILURE() << index;
        } catch (CInvalidArgException* e) {
            // MFC exceptions are thrown as pointers, and the handler has to release them with
            // Delete.
            e->Delete();
        }
    }
}

TEST(HisList, AssignCopiesEntriesByTheirAction)
{
    CHisList source;
    source.SetAction(6, 60);
    CHisList copy;
    copy.SetAction(2, 1);
    EXPECT_EQ(copy.Assign(nullptr), 0);
    EXPECT_EQ(copy.GetUsedCount(), 1);
    // The result counts the slots copied, not the used ones: the source has one used entry and
    // still gives 20. Slot 2 of the target is emptied by the copy.
    EXPECT_EQ(copy.Assign(&source), 20);
    EXPECT_EQ(copy.GetUsedCount(), 1);
    EXPECT_EQ(copy.GetEntry(6).KeyId, 60);
    EXPECT_EQ(copy.GetEntry(2).Action, 0);
    const CHisList built(&source);
    EXPECT_EQ(built.GetEntry(6).KeyId, 60);
}

TEST(HisList, FileWithoutHistoryGivesZero)
{
    auto file = BlockFileBuilder().Block(5, 16).MemFile();
    CHisList list;
    // The stamped slot shows that a read which finds no history still empties the list.
    list.SetAction(1, 1);
    EXPECT_EQ(list.ReadFromFile(*file), 0);
    EXPECT_EQ(list.GetUsedCount(), 0);
}

// Actions 0 and 20 are dropped, so one of the three entries remains. Version 0 tells a converted
// entry from a stamped one, the single old time fills both Start and End, and User stays empty
// because the old layout has no such text.
TEST(HisList, OldBlockEntriesAreConverted)
{
    auto file = BlockFileBuilder()
                    .Block(8, Join({OldEntry(3, 33, "abc"), OldEntry(0, 1, "free"), OldEntry(20, 1, "bad")}))
                    .MemFile();
    CHisList list;
    EXPECT_EQ(list.ReadFromFile(*file), 8);
    EXPECT_EQ(list.GetUsedCount(), 1);
    const sHisEntry& entry = list.GetEntry(3);
    EXPECT_EQ(entry.Version, 0);
    EXPECT_EQ(entry.Action, 3);
    EXPECT_EQ(entry.KeyId, 33);
    EXPECT_TRUE(SameTime(entry.Start, kTime));
    EXPECT_TRUE(SameTime(entry.End, kTime));
    EXPECT_STREQ(entry.Comment, "abc");
    EXPECT_STREQ(entry.User, "");
}

TEST(HisList, OldCommentIsCutTo76Characters)
{
    // The 80 characters fill the whole text field and leave no terminator; the first 76 are kept.
    auto file = BlockFileBuilder().Block(8, OldEntry(1, 0, std::string(80, 'c'))).MemFile();
    CHisList list;
    EXPECT_EQ(list.ReadFromFile(*file), 8);
    EXPECT_EQ(std::string(list.GetEntry(1).Comment), std::string(76, 'c'));
}

// Block 35 wins although block 8 comes first in the file, and the two are not merged: slot 3 stays
// empty.
TEST(HisList, NewBlockIsPreferredToTheOldOne)
{
    auto file = BlockFileBuilder().Block(8, OldEntry(3, 1, "old")).Block(35, NewEntry(5, 55)).MemFile();
    CHisList list;
    EXPECT_EQ(list.ReadFromFile(*file), 35);
    EXPECT_EQ(list.GetEntry(5).KeyId, 55);
    EXPECT_EQ(list.GetEntry(3).Action, 0);
}

TEST(HisList, WriteAndReadBack)
{
    CHisList list;
    list.SetAction(2, 12, &kTime);
    list.SetText(2, "someone", "a comment");
    list.SetAction(19, 9);
    CMemFile file;
    // A block file starts with a 4-byte block count, which WriteToFile leaves to its caller.
    const std::int32_t count = 1;
    file.Write(&count, sizeof count);
    EXPECT_EQ(list.WriteToFile(file), 35);
    // The 8-byte head is followed by the full table, 20 * 564 = 11280 bytes, though only two slots
    // are used.
    EXPECT_EQ(file.GetPosition(), 4U + 8U + 11280U);
    EXPECT_EQ(file.GetLength(), 4U + 8U + 11280U);

    file.Seek(4, CFile::begin);
    std::int32_t head[2] = {};
    file.Read(head, sizeof head);
    EXPECT_EQ(head[0], 35);
    EXPECT_EQ(head[1], 11280);

    CHisList back;
    // The file position is behind the block head here, so ReadFromFile has to find the start of
    // the file by itself.
    EXPECT_EQ(back.ReadFromFile(file), 35);
    EXPECT_EQ(std::memcmp(back.GetData(), list.GetData(), 11280), 0);
    EXPECT_EQ(back.GetUsedCount(), 2);
}

// Hostile heads: a size beyond the file or a negative size ends the block
// directory's walk (no history found); a torn entry ends the read.
TEST(HisList, BadBlockSizesEndTheRead)
{
    struct Case {
        const char* name;
        std::int32_t declared;
        Bytes data;
        int block;
        int used;
    };
    const Case cases[] = {
        {"size beyond the file", 20000, Join({NewEntry(1, 1), NewEntry(2, 2)}), 0, 0},
        {"negative size", -5, NewEntry(1, 1), 0, 0},
        {"entry crossing the block end", 564 + 100, Join({NewEntry(1, 1), Bytes(100, 7)}), 35, 1},
    };
    for (const Case& c : cases) {
        // The valid second block 35 shows where reading stops. In the first two cases it is not
        // reached, so the result is 0. In the third, 664 bytes hold one full entry and 100 bytes
        // of another, and the count of 1 shows that neither the torn entry nor the second block
        // was taken in.
        auto file = BlockFileBuilder().BlockWithSize(35, c.declared, c.data).Block(35, NewEntry(2, 2)).MemFile();
        CHisList list;
        EXPECT_EQ(list.ReadFromFile(*file), c.block) << c.name;
        EXPECT_EQ(list.GetUsedCount(), c.used) << c.name;
    }
}

TEST(HisList, StoredTextsWithoutTerminatorStayInsideTheEntry)
{
    Bytes entry = NewEntry(1, 1);
    // 44 + 520 = 564, so both texts are filled to the end of the entry without a zero. The reader
    // must end each at 259 characters, or strlen would run from User into Comment and beyond.
    std::memset(entry.data() + 44, 'x', 520);
    auto file = BlockFileBuilder().Block(35, entry).MemFile();
    CHisList list;
    EXPECT_EQ(list.ReadFromFile(*file), 35);
    EXPECT_EQ(std::strlen(list.GetEntry(1).User), 259U);
    EXPECT_EQ(std::strlen(list.GetEntry(1).Comment), 259U);
}

} // namespace
