// The used-file registry: resolution of a model file name against the model
// folders, an existence test by status query alone, and the missing-file
// report.
#include "geo2/crs/used_file_registry.h"

#include <chrono>
#include <system_error>

#include <boost/filesystem/operations.hpp>

#include "geo2/base/settings.h"

namespace Zav::geo2 {
namespace {

// Records model files with their path, kind and status, and answers questions about them from
// those records. The disk is queried when a used_file is constructed from a name; the look-ups,
// the missing-file tests and the report then rely on the stored status, so a file that appears or
// vanishes later isn't noticed until its entry is replaced. Not found and file error both count as
// missing.
bool is_missing(const used_file& f)
{
    return f.status == used_file::kNotFound || f.status == used_file::kFileError;
}

// Only an existing object counts; a query error counts as missing.
bool exists_on_disk(const std::string& path)
{
    if (path.empty())
        return false;
    boost::system::error_code ec;
    // The overload with an error code reports failures through ec instead of throwing.
    const auto st = boost::filesystem::status(path, ec);
    return !ec && boost::filesystem::exists(st);
}

}  // namespace

// The status initializer reads path, so path must be declared before status in the class. The
// stamp is the time of construction in seconds, not the file's own time.
used_file::used_file(const std::string& file_name, int kind_value)
    : path(settings::find_file(file_name) + file_name),
      stamp(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count()),
      status(exists_on_disk(path) ? kFound : kNotFound),
      kind(kind_value)
{
}

void used_file_registry::add(const std::string& file_name, int kind)
{
    used_file entry(file_name, kind);
    for (used_file& f : entries_) {
        if (f.path == file_name) {
            f = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

// Stores the entry as given, without querying the disk again, so the caller's status stands.
void used_file_registry::update(const used_file& entry)
{
    for (used_file& f : entries_) {
        if (f.path == entry.path) {
            f = entry;
            return;
        }
    }
    entries_.push_back(entry);
}

// On failure entry and index keep their old values, so test the result first.
bool used_file_registry::find(const std::string& path, used_file& entry, int& index) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].path == path) {
            entry = entries_[i];
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// With several files of one kind, the earliest entry is returned.
bool used_file_registry::find_by_kind(int kind, used_file& entry, int& index) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == kind) {
            entry = entries_[i];
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

std::string used_file_registry::path_of_kind(int kind) const
{
    for (const used_file& f : entries_)
        if (f.kind == kind)
            return f.path;
    return {};
}

int used_file_registry::count_missing() const
{
    int n = 0;
    for (const used_file& f : entries_)
        n += is_missing(f) ? 1 : 0;
    return n;
}

// One missing shift file, X or Y, is enough; with no such entries the answer is false.
bool used_file_registry::horizontal_file_missing() const
{
    for (const used_file& f : entries_)
        if ((f.kind == used_file::kXShiftFile || f.kind == used_file::kYShiftFile) && is_missing(f))
            return true;
    return false;
}

bool used_file_registry::height_file_missing() const
{
    for (const used_file& f : entries_)
        if (f.kind == used_file::kHeightFile && is_missing(f))
            return true;
    return false;
}

// Empty when nothing is missing; otherwise each sentence ends in a space, as in "a.bin not found.
// b.bin file error. ".
std::string used_file_registry::report() const
{
    std::string text;
    for (const used_file& f : entries_) {
        if (f.status == used_file::kNotFound)
            text += f.path + " not found. ";
        else if (f.status == used_file::kFileError)
            text += f.path + " file error. ";
    }
    return text;
}

}  // namespace Zav::geo2
