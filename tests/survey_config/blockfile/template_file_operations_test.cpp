// Tests of the whole-file operations on temporary template files: stamping
// an action into the new or the old history block (also of read-only files,
// and with a failure injected before the file is replaced), the survey unit
// and version reads, copying the definitions and the text dump.
#include "survey_config/blockfile/template_file_operations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/signals2.hpp>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mem_file.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/win32/message_box.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/blockfile/template_block.h"
#include "survey_config/header/his_list.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::FileBytes;
using zav_test::RecordBytes;
using zav_test::TempFile;

// Copies through memcpy because block fields need not be aligned for a 32-bit read. There is no
// bounds check, so `offset + 4` must not pass the end of `bytes`; the tests assert the file size
// first or pick offsets they built themselves.
std::int32_t FileInt32At(const Bytes& bytes, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

Bytes ReadAll(const std::string& path)
{
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    return FileBytes(file);
}

// One 104-byte entry as block 8 stores it: the action at 0, the 16-byte start time at 4 and the
// text at 24. The other bytes keep what RecordBytes starts them with.
Bytes OldEntry(std::int32_t action, const std::string& text)
{
    return RecordBytes(104).Int32(0, action).Put(4, SYSTEMTIME{2020, 1, 3, 2, 3, 4, 5, 6}).Text(24, text).bytes();
}

// The data of block 33 as CHdrList::WriteBlock writes it, for a list holding
// one survey unit record named `unit` and one version record.
Bytes HeaderBlockData(const std::string& unit)
{
    CHdrList list;
    const Bytes record = RecordBytes(48).Text(0, unit).Double(40, 0.3048).bytes();
    list.AddRecord(153, 48, record.data(), -1);
    list.SetVersion(702, 31);
    CMemFile memory;
    list.WriteBlock(memory, 0);
    list.DeleteAll();
    // WriteBlock puts the 8-byte head, id and size, before the data. It is dropped here because
    // BlockFileBuilder::Block writes a head of its own; keeping it would shift each record by 8
    // bytes.
    const Bytes all = FileBytes(memory);
    return Bytes(all.begin() + 8, all.end());
}

// The mask drops the file type bits, so the result compares directly with a chmod value such as
// 0444. `info` starts zeroed, so a failed stat gives mode 0.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The history of the file at `path`, read into `history`; returns it.
const CHisList& ReadHistory(const std::string& path, CHisList& history)
{
    // The returned reference is to the caller's own `history`, which must therefore outlive it.
    // That is why the tests declare `read` on a line of its own before binding the result.
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    history.ReadFromFile(file);
    return history;
}

// Collects what the logger writes while it lives.
class LogLines {
public:
    // Connects first, then switches the logger to level 2 and signal mode, keeping the values the
    // setters return so that they can be put back. The slot captures `this`, so the object must
    // stay where it was built.
    LogLines()
        : connection_(QLog::LogSignal.connect([this](const CZAVTime&, QLog::eSeverity severity, const std::string& line) {
              lines_.emplace_back(severity, line);
          })),
          level_(QLog::SetLevel(2)),
          mode_(QLog::SetMode(QLog::kModeSignal))
    {
    }
    // Restores in the reverse order of the constructor. The members go afterwards, also in
    // reverse.
    ~LogLines()
    {
        QLog::SetMode(mode_);
        QLog::SetLevel(level_);
    }
    const std::vector<std::pair<QLog::eSeverity, std::string>>& lines() const { return lines_; }

private:
    // Declared before the connection on purpose: members are destroyed from the last to the first,
    // so the slot is disconnected before the vector it appends to is gone.
    std::vector<std::pair<QLog::eSeverity, std::string>> lines_;
    boost::signals2::scoped_connection connection_;
    int level_;
    int mode_;
};

// Stands in for a failure at the last moment: answering false stops the operation when the new
// content is ready but the file has not been replaced.
bool RefuseReplace(const char*) { return false; }

// Keeps the refusing hook installed for one scope. The destructor sets the hook to null rather
// than to an earlier one, so these objects must not be nested: the inner one would end the refusal
// for the outer one too.
class ReplaceRefused {
public:
    ReplaceRefused() { Zav::blockfile::SetHistoryReplaceHook(&RefuseReplace); }
    ~ReplaceRefused() { Zav::blockfile::SetHistoryReplaceHook(nullptr); }
};

TEST(AddHistoryAction, OldBlockIsFreedAndNewBlockAppended)
{
    TempFile temp("hisold");
    // Two counted blocks, then a stray block past the count that is cut off.
    temp.Write(BlockFileBuilder().Count(2).Block(5, 16, 0x55).Block(8, OldEntry(3, "abc")).Block(9, 12, 0x99).bytes());
    // The count (4), block 5 with its head (8 + 16) and block 8 with its head (8 + 104) end at
    // 140. The stray block 9 starts there, and the new block must take its place.
    const std::size_t countedEnd = 4 + 8 + 16 + 8 + 104;
    ASSERT_EQ(AddHistoryAction(temp.path().c_str(), 4, 44), 1);

    const Bytes after = ReadAll(temp.path());
    // 140 + 8 + 11280 = 11428 bytes. Had the stray block been kept, the file would be 20 bytes
    // longer.
    ASSERT_EQ(after.size(), countedEnd + 8 + 11280);
    // The count goes from 2 to 3, since the freed block stays in the chain and is still counted.
    EXPECT_EQ(FileInt32At(after, 0), 3);
    EXPECT_EQ(FileInt32At(after, 4 + 8 + 16), 0);     // block 8 freed
    // A freed block loses its id but keeps its size, because a reader needs the size to step over
    // it to the next head.
    EXPECT_EQ(FileInt32At(after, 4 + 8 + 16 + 4), 104);
    EXPECT_EQ(FileInt32At(after, countedEnd), 35);
    EXPECT_EQ(FileInt32At(after, countedEnd + 4), 11280);

    CHisList read;
    const CHisList& history = ReadHistory(temp.path(), read);
    EXPECT_EQ(history.GetEntry(4).KeyId, 44);
    EXPECT_EQ(history.GetEntry(4).Version, 1);
    EXPECT_NE(history.GetEntry(4).Start.wYear, 0);
    // The entry of the old block is carried over into the new one, so two entries are in use: 3
    // from before and 4 just stamped.
    EXPECT_STREQ(history.GetEntry(3).Comment, "abc");
    EXPECT_EQ(history.GetUsedCount(), 2);
}

TEST(AddHistoryAction, NewBlockIsRewrittenInPlace)
{
    TempFile temp("hisnew");
    CHisList history;
    history.SetAction(2, 20);
    CMemFile memory;
    history.WriteToFile(memory);
    const Bytes all = FileBytes(memory);
    // Count is not called here, so the builder counts the two blocks itself; the check for 2 below
    // relies on that.
    temp.Write(BlockFileBuilder().Block(5, 16).Block(35, Bytes(all.begin() + 8, all.end())).bytes());
    const Bytes before = ReadAll(temp.path());

    ASSERT_EQ(AddHistoryAction(temp.path().c_str(), 7, 70), 1);
    const Bytes after = ReadAll(temp.path());
    // The new history block has a fixed size, so another action fits into it: the length and the
    // block count both stay, and the earlier action 2 survives beside action 7.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(FileInt32At(after, 0), 2);
    CHisList read;
    const CHisList& back = ReadHistory(temp.path(), read);
    EXPECT_EQ(back.GetEntry(2).KeyId, 20);
    EXPECT_EQ(back.GetEntry(7).KeyId, 70);
    EXPECT_EQ(back.GetUsedCount(), 2);
}

TEST(AddHistoryAction, ReadOnlyFileStaysReadOnly)
{
    TempFile temp("hisro");
    temp.Write(BlockFileBuilder().Block(8, OldEntry(3, "abc")).bytes());
    // Stamping has to get past the missing write permission and still leave mode 0444 behind, both
    // when it succeeds and when the replacement is refused.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0444), 0);
    EXPECT_EQ(AddHistoryAction(temp.path().c_str(), 5, 1), 1);
    EXPECT_EQ(ModeOf(temp.path()), 0444U);
    CHisList read;
    EXPECT_EQ(ReadHistory(temp.path(), read).GetEntry(5).Action, 5);
    {
        const ReplaceRefused refused;
        EXPECT_EQ(AddHistoryAction(temp.path().c_str(), 6, 1), 0);
    }
    EXPECT_EQ(ModeOf(temp.path()), 0444U);
}

// A template the user keeps as a link stays one: the stamped file is written
// where the link leads; a link that leads nowhere is a file that cannot be
// opened, and nothing is made where it leads.
TEST(AddHistoryAction, ATemplateKeptAsALinkStaysOne)
{
    TempFile temp("hislink");
    temp.Write(BlockFileBuilder().Block(8, OldEntry(3, "abc")).bytes());
    const std::string link = temp.path() + ".link";
    ASSERT_EQ(::symlink(temp.path().c_str(), link.c_str()), 0);
    EXPECT_EQ(AddHistoryAction(link.c_str(), 5, 55), 1);
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and report a regular file even if
    // the link had been replaced.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
    CHisList read;
    // Read through the real path, which shows that the stamp reached the target and not a new file
    // at the link's place.
    EXPECT_EQ(ReadHistory(temp.path(), read).GetEntry(5).KeyId, 55);
    ::unlink(link.c_str());

    const std::string nowhere = temp.path() + ".nowhere";
    const std::string gone = temp.path() + ".gone";
    ASSERT_EQ(::symlink(gone.c_str(), nowhere.c_str()), 0);
    EXPECT_EQ(AddHistoryAction(nowhere.c_str(), 6, 66), 0);
    // lstat must fail here: writing through the dangling link would have created its target.
    EXPECT_NE(::lstat(gone.c_str(), &info), 0);
    ::unlink(nowhere.c_str());
}

TEST(AddHistoryAction, FailureBeforeTheReplaceLeavesTheFileAsItWas)
{
    TempFile temp("hisfail");
    // The five trailing bytes belong to no block. They make the comparison below also notice a
    // tail that was cut off before the failure.
    temp.Write(BlockFileBuilder().Block(5, 16, 1).Block(8, OldEntry(3, "abc")).Raw(Bytes(5, 0xEE)).bytes());
    const Bytes before = ReadAll(temp.path());
    const LogLines log;
    {
        const ReplaceRefused refused;
        EXPECT_EQ(AddHistoryAction(temp.path().c_str(), 4, 1), 0);
    }
    EXPECT_EQ(ReadAll(temp.path()), before);
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].first, QLog::Error);
    EXPECT_NE(log.lines()[0].second.find("Unable to write to database "), std::string::npos);
    EXPECT_NE(log.lines()[0].second.find("hisfail"), std::string::npos);
}

TEST(AddHistoryAction, WaitCursorIsShownAndHiddenOnEveryPath)
{
    TempFile temp("hiswait");
    temp.Write(BlockFileBuilder().Block(8, OldEntry(3, "abc")).bytes());
    int shown = 0;
    int balance = 0;
    // The hook gets a positive change for show and a negative one for hide. `shown` counts the
    // shows, while `balance` returns to 0 only if each show was followed by a hide, also in the
    // refused call.
    const auto previous = Zav::platform::set_wait_cursor_hook([&](int change) {
        shown += change > 0 ? 1 : 0;
        balance += change;
    });
    EXPECT_EQ(AddHistoryAction(temp.path().c_str(), 4, 1), 1);
    {
        const ReplaceRefused refused;
        EXPECT_EQ(AddHistoryAction(temp.path().c_str(), 5, 1), 0);
    }
    // The lambda refers to locals of this test, so the former hook must be back before they go out
    // of scope.
    Zav::platform::set_wait_cursor_hook(previous);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(balance, 0);
}

TEST(AddHistoryAction, FileHeldByAnotherWriterShowsTheFileError)
{
    TempFile temp("hisheld");
    temp.Write(BlockFileBuilder().Block(8, OldEntry(3, "abc")).bytes());
    const Bytes before = ReadAll(temp.path());
    Zav::platform::clear_recorded_message_boxes();
    {
        // The exclusive handle makes both calls fail to open the file. It lives in an inner scope
        // so that it is closed before the file is read again below.
        CFile holder(temp.path().c_str(), CFile::modeReadWrite | CFile::shareExclusive);
        EXPECT_EQ(AddHistoryAction(temp.path().c_str(), 4, 1), 0);
        EXPECT_EQ(std::string(ReadSurveyUnitName(temp.path().c_str())), "");
    }
    // One box from the stamping and one from the unit read; the recorder is cleared beforehand so
    // that boxes of other tests do not count.
    EXPECT_EQ(Zav::platform::recorded_message_boxes().size(), 2U);
    EXPECT_EQ(ReadAll(temp.path()), before);
}

TEST(AddHistoryAction, MissingFileGivesZero)
{
    EXPECT_EQ(AddHistoryAction("/nonexistent-folder/none.blk", 1, 1), 0);
    EXPECT_EQ(AddHistoryAction(nullptr, 1, 1), 0);
}

TEST(TemplateFileReads, SurveyUnitOfAReadOnlyFile)
{
    TempFile temp("unitro");
    temp.Write(BlockFileBuilder().Block(33, HeaderBlockData("Feet of the survey")).bytes());
    ASSERT_EQ(::chmod(temp.path().c_str(), 0444), 0);
    EXPECT_EQ(std::string(ReadSurveyUnitName(temp.path().c_str())), "Feet of the survey");
    EXPECT_EQ(ModeOf(temp.path()), 0444U);
    EXPECT_EQ(std::string(ReadSurveyUnitName("/nonexistent-folder/none.blk")), "");
}

TEST(TemplateFileReads, VersionTextAndBuild)
{
    auto file = BlockFileBuilder().Block(33, HeaderBlockData("m")).MemFile();
    // The expected text comes from a list with the same version, so the test does not fix the
    // wording, only that the file's version record reaches the same formatter.
    CHdrList expected;
    expected.SetVersion(702, 31);
    CString text;
    expected.GetVersionText(text);
    expected.DeleteAll();
    EXPECT_EQ(std::string(ReadVersionText(*file)), std::string(text));
    EXPECT_EQ(ReadBuildNumber(*file), 31);
}

TEST(CopyDefinitionsToFile, NullOrUnreadableSourceWritesNothing)
{
    // The source has no header block 33, which is enough for the copy to give up. The four bytes
    // already in the destination must be all it holds afterwards.
    auto source = BlockFileBuilder().Block(5, 16).MemFile();
    EXPECT_EQ(CopyDefinitionsToFile(*source, nullptr, false, 0, 0), 0);
    CMemFile destination;
    destination.Write("abcd", 4);
    EXPECT_EQ(CopyDefinitionsToFile(*source, &destination, false, 0, 0), 0);
    EXPECT_EQ(destination.GetLength(), 4U);
}

TEST(CopyDefinitionsToFile, WritesHeaderSystemsAndHistory)
{
    const Bytes system = RecordBytes(776).Int32(0, 776).Byte(4, 2).Int32(28, 15).Int32(32, 150133).Int32(64, 3).bytes();
    auto source = BlockFileBuilder().Block(33, HeaderBlockData("m")).Block(43, system).MemFile();
    CMemFile destination;
    const std::int32_t count = 0;
    // The caller provides the block count. The copy appends blocks behind it and returns how many
    // it wrote, but leaves the count itself at 0, as checked further down.
    destination.Write(&count, sizeof count);
    EXPECT_EQ(CopyDefinitionsToFile(*source, &destination, false, 0, 0), 3);
    const Bytes bytes = FileBytes(destination);
    std::vector<int> ids;
    // Walks the chain by the heads: id at `at`, size at `at + 4`, next head 8 + size further on.
    // The condition asks for a whole head before reading one.
    for (std::size_t at = 4; at + 8 <= bytes.size(); at += 8 + static_cast<std::size_t>(FileInt32At(bytes, at + 4))) {
        ids.push_back(FileInt32At(bytes, at));
    }
    EXPECT_EQ(ids, (std::vector<int>{33, 43, 35}));
    // Offset 8 is the size field of the first block, whose head starts at 4, so this is the head
    // of block 43.
    const std::size_t systemsAt = 4 + 8 + static_cast<std::size_t>(FileInt32At(bytes, 8));
    EXPECT_EQ(FileInt32At(bytes, systemsAt + 4), 776);
    EXPECT_EQ(FileInt32At(bytes, systemsAt + 8 + 64), 3);
    EXPECT_EQ(FileInt32At(bytes, 0), 0);

    destination.SeekToBegin();
    // With a count of 0 the history reader would have no blocks to look through, so the real count
    // is filled in first. The reader returns the id of the block it found, 35.
    const std::int32_t three = 3;
    destination.Write(&three, sizeof three);
    CHisList history;
    EXPECT_EQ(history.ReadFromFile(destination), 35);
    EXPECT_EQ(history.GetUsedCount(), 1);
    EXPECT_EQ(history.GetEntry(2).Action, 2);
    EXPECT_EQ(history.GetEntry(2).KeyId, 0);
}

TEST(DumpBlockFile, ListsEveryBlockPresentAndTheHistory)
{
    CHisList history;
    history.SetText(3, "surveyor", "set up");
    CMemFile memory;
    history.WriteToFile(memory);
    const Bytes all = FileBytes(memory);
    // The count says 2 but three blocks follow. The dump prints the stated count yet lists block
    // 99 too, and stops at the last three bytes, which are too few for a head.
    auto file = BlockFileBuilder()
                    .Count(2)
                    .Block(5, 16)
                    .Block(35, Bytes(all.begin() + 8, all.end()))
                    .Block(99, 4)
                    .Raw(Bytes(3, 0))
                    .MemFile();
    CStringArray lines;
    // The dump must empty the array first; this line may not show up in the result.
    lines.Add("stale");
    DumpBlockFile(*file, lines);
    std::vector<std::string> text;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        text.emplace_back(lines[i]);
    }
    // The printed offsets are those of the data, not of the heads: 12 for block 5, 36 for the
    // history and 36 + 11280 + 8 = 11324 for block 99. History entry 3 is printed as [4], one
    // above its index.
    const std::size_t historyAt = 4 + 8 + 16 + 8;
    const std::vector<std::string> expected = {
        "---------- ZAV File contains 2 blocks ----------",
        " Block Id 5 '" + std::string(GetBlockTypeName(5)) + "' Offset 12 Size 16",
        " Block Id 35 '" + std::string(GetBlockTypeName(35)) + "' Offset " + std::to_string(historyAt) + " Size 11280",
        " Block Id 99 'Unknown block type' Offset " + std::to_string(historyAt + 11280 + 8) + " Size 4",
        "---------- History list -------------------------",
        "[4]: version 1, action 3, key id 0, start time Invalid",
        "       end time Invalid, user surveyor, comment set up",
        "---------- ZAV File end -------------------------",
    };
    EXPECT_EQ(text, expected);
}

} // namespace
