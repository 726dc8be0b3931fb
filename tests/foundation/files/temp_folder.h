// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends; with small helpers to fill it.
#pragma once

#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

namespace zav_test {

class TempFolder {
 public:
  TempFolder()
      : path_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zav-test-%%%%-%%%%-%%%%")) {
    boost::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    boost::system::error_code ignored;
    boost::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const boost::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  // Writes content to the file relative (parents created) and returns its path.
  boost::filesystem::path Write(const std::string& relative, const std::string& content = {}) const {
    const boost::filesystem::path file = path_ / relative;
    boost::filesystem::create_directories(file.parent_path());
    std::ofstream(file.string(), std::ios::binary) << content;
    return file;
  }

  // Creates the folder relative (parents created) and returns its path.
  boost::filesystem::path MakeFolder(const std::string& relative) const {
    const boost::filesystem::path folder = path_ / relative;
    boost::filesystem::create_directories(folder);
    return folder;
  }

 private:
  boost::filesystem::path path_;
};

// The whole content of a file, or "" when it cannot be read.
inline std::string ReadText(const boost::filesystem::path& file) {
  std::ifstream in(file.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zav_test
