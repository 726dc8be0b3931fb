// The resource-script compiler: a small subset of the Windows resource-script
// syntax (LANGUAGE, MENU/POPUP/MENUITEM/SEPARATOR, ACCELERATORS, STRINGTABLE,
// DIALOGEX with CONTROL lines, BITMAP, ICON, TOOLBAR, and the #include,
// #define and #pragma lines of the preprocessor) turned into the binary
// resources the program's resource table holds, in the layouts the Windows
// resource compiler gives them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zav::ResourceCompiler {

// A script error: `what()` is "file:line: message".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint16_t kRtCursor = 1;
inline constexpr std::uint16_t kRtBitmap = 2;
inline constexpr std::uint16_t kRtIcon = 3;
inline constexpr std::uint16_t kRtMenu = 4;
inline constexpr std::uint16_t kRtDialog = 5;
inline constexpr std::uint16_t kRtString = 6;
inline constexpr std::uint16_t kRtAccelerator = 9;
inline constexpr std::uint16_t kRtGroupIcon = 14;
inline constexpr std::uint16_t kRtToolbar = 241;

inline constexpr int kMaxMenuDepth = 8;
inline constexpr std::uint32_t kMaxImageSide = 4096;

// One compiled resource: integer type and name, language id, bytes.
struct Resource {
  std::uint16_t type = 0;
  std::uint16_t name = 0;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> bytes;
};

// Compiles scripts one after another into one set of resources (icon image
// ids are shared, string tables of one language are merged across scripts).
class Compiler {
 public:
  // Folders searched for #include files and images after the including
  // script's own folder.
  explicit Compiler(std::vector<std::filesystem::path> include_dirs = {});

  // Compiles the UTF-8 script at `path`. Throws ScriptError on the first error.
  void CompileFile(const std::filesystem::path& path);
  // Compiles `text` as if read from `path` (relative includes resolve from its folder).
  void CompileText(const std::filesystem::path& path, const std::string& text);

  // The resources compiled so far, string tables included, in a stable order.
  std::vector<Resource> Resources() const;
  // Every file read so far (scripts, headers, images), for build dependencies.
  const std::vector<std::filesystem::path>& FilesRead() const { return files_read_; }

 private:
  friend class ScriptParser;
  std::vector<std::filesystem::path> include_dirs_;
  std::vector<Resource> resources_;
  // language -> string id -> UTF-16 text
  std::map<std::uint16_t, std::map<std::uint16_t, std::u16string>> strings_;
  std::map<std::string, long long> symbols_;
  std::vector<std::filesystem::path> files_read_;
  std::uint16_t next_icon_id_ = 1;
};

// The C++ source that registers `resources` in the program's resource table
// when the program starts.
std::string GenerateSource(const std::vector<Resource>& resources);

}  // namespace Zav::ResourceCompiler
