// A temporary folder for the tests of the older file functions, which take
// Windows-form paths: the folder's path in backslash form and helpers that
// build, fill and inspect Windows-form paths below it.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/path_mapping.h"
#include "tests/foundation/files/temp_folder.h"

#include <boost/filesystem.hpp>

#include <string>

namespace zav_test {

class WindowsTree {
 public:
  // The folder in Windows form ("\tmp\zav-test-...").
  CString Root() const { return CString(Zav::platform::ToWindowsPath(folder_.str()).c_str()); }
  // A path below the folder in Windows form; relative uses '\'.
  CString Path(const std::string& relative) const { return Root() + "\\" + CString(relative.c_str()); }
  // The disk path of a relative Windows-form path.
  boost::filesystem::path Disk(const std::string& relative) const {
    return boost::filesystem::path(Zav::platform::ToDiskPath(Path(relative)));
  }

  void File(const std::string& relative, const std::string& content = {}) const {
    folder_.Write(Zav::platform::ToDiskPath(relative.c_str()), content);
  }
  void Folder(const std::string& relative) const { folder_.MakeFolder(Zav::platform::ToDiskPath(relative.c_str())); }
  bool Exists(const std::string& relative) const {
    boost::system::error_code error;
    return boost::filesystem::exists(boost::filesystem::symlink_status(Disk(relative), error));
  }
  std::string Read(const std::string& relative) const { return ReadText(Disk(relative)); }

  const TempFolder& Temp() const { return folder_; }

 private:
  TempFolder folder_;
};

}  // namespace zav_test
