// Fuzz target of the project-information file "zav.project": the input is the
// file, in a project folder of this process's own. It is read, every value
// asked for, and two values changed and saved, which merges them into the
// file as it stands and writes it again; a file that saved reads back with
// the values set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <boost/filesystem/path.hpp>

#include "foundation/settings/project_info_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

struct InfoFolder {
    std::filesystem::path path;
    InfoFolder()
        : path(std::filesystem::temp_directory_path() / ("zav-project-info-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~InfoFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const InfoFolder& TheInfoFolder()
{
    static const InfoFolder folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = TheInfoFolder().path / "zav.project";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool saved = false;
    {
        Zav::project_info_file info(boost::filesystem::path(file.string()));
        (void)info.get_description();
        (void)info.get_user();
        (void)info.get_survey_type();
        (void)info.get_crs_wkt();
        const std::optional<std::string> job = info.get_job_number();
        info.set_user("Surveyor");
        info.set_job_number(job ? *job + "-1" : std::string("J-1"));
        saved = info.save();
    }
    if (saved) {
        const Zav::project_info_file again(boost::filesystem::path(file.string()));
        Check(again.get_user() == std::optional<std::string>("Surveyor"));
    }
    return 0;
}
