// Fuzz target of the project settings file: the input is the file. It is read
// from a loading archive into a record (ReadProjectSettingsRecord); a record
// read whole writes a version 11 file that reads back (accepted when the
// input was) and writes the same bytes again. Then the input is a settings file on disk
// in a project folder of this process's own and a project settings object
// loads it (CProjectSettings::LoadFile), "zav.project" included.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/settings/project_settings.h"
#include "foundation/settings/project_settings_file.h"
#include "foundation/settings/project_settings_record.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/mem_file.h"
#include "platform/win32/registry.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

// The project folder and an empty registry, made once and removed at exit.
struct ProjectFolder {
    std::filesystem::path root;
    ProjectFolder()
        : root(std::filesystem::temp_directory_path() / ("zav-project-settings-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(root / "Project");
        std::filesystem::create_directories(root / "Registry");
        ::setenv(Zav::platform::kRegistryFolderVariable, (root / "Registry").c_str(), 1);
    }
    ~ProjectFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

const ProjectFolder& TheProjectFolder()
{
    static const ProjectFolder folder;
    return folder;
}

std::vector<BYTE> WrittenRecord(const sProjectSettingsRecord& record)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        WriteProjectSettingsRecord(out, record);
        out.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    return bytes;
}

// Reads `bytes` into `record`: the reader's answer, or no answer when it threw.
int Read(std::vector<BYTE> bytes, sProjectSettingsRecord& record)
{
    try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive in(&file, CArchive::load);
        return ReadProjectSettingsRecord(in, record) ? 1 : 0;
    } catch (CException* error) {
        error->Delete();
        return -1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ProjectFolder& folder = TheProjectFolder();
    sProjectSettingsRecord record;
    ResetProjectSettingsRecord(record, 0);
    const int answer = Read(std::vector<BYTE>(data, data + size), record);
    if (answer >= 0) {
        const std::vector<BYTE> written = WrittenRecord(record);
        sProjectSettingsRecord back;
        ResetProjectSettingsRecord(back, 0);
        // A palette out of range is not taken, so a refused file may write
        // one that passes; an accepted one never writes one that fails.
        const int again = Read(written, back);
        Check(again >= answer);
        Check(WrittenRecord(back) == written);
    }

    const std::filesystem::path file = folder.root / "Project" / "settings.yht";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::error_code ignored;
    std::filesystem::remove(folder.root / "Project" / "zav.project", ignored);
    CProjectSettings settings(false, 0);
    (void)settings.LoadFile(file.c_str());
    return 0;
}
