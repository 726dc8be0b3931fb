// The whole-file operations of the template block file. The history stamp
// rewrites a copy of the file in memory and replaces the file only when the
// copy is complete, so an interruption never leaves a half-rewritten file.
#include "survey_config/blockfile/template_file_operations.h"

#include <memory>
#include <string_view>

#include "foundation/log/log.h"
#include "foundation/time/time_text.h"
#include "platform/com/atomic_file_write.h"
#include "platform/mfc/mem_file.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/win32/path_mapping.h"
#include "resources/strings_survey_config.h"
#include "survey_config/blockfile/block_file.h"
#include "survey_config/blockfile/block_walk.h"
#include "survey_config/header/his_list.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/sys_def_list.h"

namespace {

// Treats a template file as a counted run of blocks: copies its definitions into another file,
// stamps an action into its history, reads its survey unit name and version, and lists its blocks
// as text. AddHistoryAction loads the file into memory, has StampHistory edit that copy, and then
// writes the copy's bytes over the named file. The readers fill a temporary header list and take
// their answer from it before emptying it. The replace hook is the one piece of state kept between
// calls.
Zav::blockfile::HistoryReplaceHook gReplaceHook = nullptr;

constexpr int kCopiedAction = 2;

// The whole content of a memory file, its position kept.
std::string MemFileBytes(CMemFile& file)
{
    const ULONGLONG position = file.GetPosition();
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.empty()) {
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    file.Seek(static_cast<LONGLONG>(position), CFile::begin);
    return bytes;
}

// Copies the whole of `file` into `memory` (positioned at 0 afterwards).
void LoadInto(CFile& file, CMemFile& memory)
{
    file.SeekToBegin();
    char chunk[64 * 1024];
    // Only the bytes actually read are written on, so a short chunk is fine, and a read of 0 ends
    // the loop. A file of 150000 bytes arrives as 65536, 65536 and 18928.
    for (UINT read = 0; (read = file.Read(chunk, sizeof chunk)) > 0;) {
        memory.Write(chunk, read);
    }
    memory.SeekToBegin();
}

} // namespace

namespace Zav::blockfile {

void StampHistory(CFile& file, int action, int keyId)
{
    file.SeekToBegin();
    // The stored block count sits at the very start of the file. It is picked up before the
    // history read moves the position, and only the append path at the end uses it.
    std::int32_t count = 0;
    Zav::blockfile::ReadInt32(file, count);

    CHisList history;
    // The returned block id tells where the history was found, and so chooses between overwriting
    // in place and appending.
    const int blockId = history.ReadFromFile(file);
    history.SetAction(action, keyId);

    if (blockId == CHisList::kBlockId) {
        // Reading the history moved the position, so the block is located again before it is
        // overwritten. No block is added here, and the stored count stays as it is.
        FindBlock(file, CHisList::kBlockId);
        history.WriteToFile(file);
        return;
    }
    if (blockId == CHisList::kOldBlockId && FindBlock(file, CHisList::kOldBlockId) != 0) {
        // Freeing a block keeps its size and gives it id 0.
        sBlockHead head{};
        // ReadHead moves past the head, so its offset is kept to write the changed head back over
        // the same bytes. Size is untouched and still leads a walk to the next block.
        const ULONGLONG at = file.GetPosition();
        if (Zav::blockfile::ReadHead(file, head)) {
            head.Id = 0;
            file.Seek(static_cast<LONGLONG>(at), CFile::begin);
            Zav::blockfile::WriteHead(file, head);
        }
    }
    // Bytes left behind the last counted block are cut off first. Otherwise the new block would
    // land after them, where a walk by the count would not find it.
    SeekEndOfBlocks(file);
    file.SetLength(file.GetPosition());
    file.SeekToEnd();
    history.WriteToFile(file);
    file.SeekToBegin();
    // The freed block still counts as a block: 5 blocks including the old history become 6, one of
    // them with id 0. The count is written last because finding the end of the counted blocks
    // needs the old value.
    const std::int32_t newCount = count + 1;
    file.Write(&newCount, sizeof newCount);
}

} // namespace Zav::blockfile

namespace {

void LogWriteFailure(const char* fileName)
{
    CString message;
    message.Format(IDS_DB_WRITE_FAILED, fileName);
    // The text goes through "%s" so that a percent sign in a file name is not read as a format.
    QLog::LogPrintf(QLog::kFlagMessageBox, QLog::Error, "%s", static_cast<LPCSTR>(message));
}

} // namespace

namespace Zav::blockfile {

void SetHistoryReplaceHook(HistoryReplaceHook hook)
{
    gReplaceHook = hook;
}

} // namespace Zav::blockfile

int CopyDefinitionsToFile(CFile& source, CFile* destination, bool report, int upgrade, int mode)
{
    if (destination == nullptr) {
        return 0;
    }
    CHdrList header;
    CSysDefList systems;
    // Empties both lists on every way out, including the early return and a file exception. It is
    // declared after the lists it refers to, so it is destroyed before them.
    struct cFreeLists {
        CHdrList& header;
        CSysDefList& systems;
        ~cFreeLists()
        {
            header.DeleteAll();
            systems.DeleteAll();
        }
    } freeLists{header, systems};

    if (!header.ReadBlock(source, report, upgrade)) {
        return 0;
    }
    systems.ReadBlock(source);

    CHisList history;
    history.Clear();
    history.SetAction(kCopiedAction, 0);

    // The three blocks are built in memory first, so an error while building them leaves the
    // destination untouched. The returned 3 is the number of blocks written.
    CMemFile blocks;
    header.WriteBlock(blocks, mode);
    systems.WriteBlock(blocks);
    history.WriteToFile(blocks);
    const std::string bytes = MemFileBytes(blocks);
    destination->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return 3;
}

int AddHistoryAction(const char* fileName, int action, int keyId)
{
    CFileStatus status{};
    // A missing file ends here silently; only a failed open below shows a message box.
    if (fileName == nullptr || !CFile::GetStatus(fileName, status)) {
        return 0;
    }
    CFile file;
    CFileException error;
    // The file stays open, with other writers denied, until the replacement is done, so nobody can
    // change it between the read and the replacement.
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        error.ReportError();
        return 0;
    }
    auto wait = std::make_unique<CWaitCursor>();
    try {
        CMemFile copy;
        LoadInto(file, copy);
        Zav::blockfile::StampHistory(copy, action, keyId);
        // A refusal by the hook throws the same exception as a failed write, so both take the same
        // path through the handler.
        if (gReplaceHook != nullptr && !gReplaceHook(fileName)) {
            AfxThrowFileException(CFileException::genericException, -1, fileName);
        }
        const std::string bytes = MemFileBytes(copy);
        if (FAILED(Zav::com::WriteFileAtomically(Zav::platform::ToDiskPath(fileName), bytes))) {
            AfxThrowFileException(CFileException::genericException, -1, fileName);
        }
        file.Close();
    } catch (CException* exception) {
        exception->Delete();
        // Abort closes the file without throwing, unlike Close, so the handler cannot raise a
        // second exception.
        file.Abort();
        // The wait cursor ends before the failure is logged, because that log entry may open a
        // message box.
        wait.reset();
        LogWriteFailure(fileName);
        return 0;
    }
    return 1;
}

CString ReadSurveyUnitName(const char* fileName)
{
    CFile file;
    CFileException error;
    if (fileName == nullptr || !file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        error.ReportError();
        return CString();
    }
    CHdrList header;
    CString name;
    try {
        header.ReadBlock(file, false, 1);
        header.GetSurveyUnitName(name);
        file.Close();
    } catch (CException* exception) {
        exception->Delete();
        file.Abort();
        name.Empty();
    }
    // Placed after the try block, so the records are released whether the read succeeded or threw.
    header.DeleteAll();
    return name;
}

CString ReadVersionText(CFile& file)
{
    CHdrList header;
    header.ReadBlock(file, false, 1);
    CString text;
    header.GetVersionText(text);
    header.DeleteAll();
    return text;
}

int ReadBuildNumber(CFile& file)
{
    CHdrList header;
    header.ReadBlock(file, false, 1);
    const int build = header.GetVersionBuild();
    header.DeleteAll();
    return build;
}

void DumpBlockFile(CFile& file, CStringArray& lines)
{
    lines.RemoveAll();
    CString line;
    const std::int32_t count = GetBlockCount(file);
    line.Format("---------- ZAV File contains %d blocks ----------", count);
    lines.Add(line);

    sBlockHead head{};
    // The walk ends when no further head is found, not at the stored count, so the number of
    // blocks listed can differ from the count printed above.
    for (int found = FirstBlockHead(file, head); found != 0; found = NextBlockHead(file, head)) {
        line.Format(" Block Id %d '%s' Offset %llu Size %d", head.Id, static_cast<LPCSTR>(GetBlockTypeName(head.Id)),
                    static_cast<unsigned long long>(file.GetPosition()), head.Size);
        lines.Add(line);
    }

    CHisList history;
    history.ReadFromFile(file);
    lines.Add("---------- History list -------------------------");
    for (int i = 0; i < CHisList::kEntries; ++i) {
        const sHisEntry& entry = history.GetEntry(i);
        if (entry.Version == 0) {
            continue;
        }
        // Entries are numbered by slot, so skipped ones leave gaps: history in slots 0 and 2
        // prints as [1] and [3].
        line.Format("[%0d]: version %d, action %d, key id %d, start time %s", i + 1, entry.Version, entry.Action,
                    entry.KeyId, static_cast<LPCSTR>(FormatTimeOfDay(entry.Start, 3)));
        lines.Add(line);
        line.Format("       end time %s, user %s, comment %s", static_cast<LPCSTR>(FormatTimeOfDay(entry.End, 3)),
                    entry.User, entry.Comment);
        lines.Add(line);
    }
    lines.Add("---------- ZAV File end -------------------------");
}
