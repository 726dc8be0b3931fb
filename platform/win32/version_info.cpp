// Building and reading VS_VERSIONINFO blocks. A node is: WORD total length,
// WORD value length (bytes for binary values, UTF-16 units for texts), WORD
// type (0 binary, 1 text), the key in UTF-16 with its zero, padding to 4
// bytes, the value, padding to 4 bytes, and the child nodes, each starting on
// a 4-byte boundary. Every read is checked against the enclosing node, so a
// damaged block gives "not found", never a read outside it.
#include "platform/win32/version_info.h"

#include "platform/win32/code_page.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/path_mapping.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr WORD kBinary = 0;
constexpr WORD kText = 1;
constexpr std::size_t kHeaderSize = 6;

// Rounds up to the next multiple of 4: 5 gives 8, while 8 stays 8.
std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

void Put16(std::vector<BYTE>& out, WORD value) {
  out.push_back(static_cast<BYTE>(value & 0xFF));
  out.push_back(static_cast<BYTE>(value >> 8));
}

// Pads by the size of the whole vector, so offsets agree with the reader's only when the block is
// built in a vector that started empty.
void Pad4(std::vector<BYTE>& out) { out.resize(Align4(out.size()), 0); }

// Puts the value together byte by byte, so `at` needs no alignment and the result does not depend
// on the host's byte order.
WORD Get16(const BYTE* at) { return static_cast<WORD>(at[0] | (at[1] << 8)); }

struct Node {
  std::string key;  // ASCII
  WORD type = kBinary;
  WORD value_length = 0;
  std::vector<BYTE> value;
  std::vector<Node> children;
};

// Appends the node and, recursively, its children. The length is a WORD that covers the whole
// subtree, so a node with all its children must stay within 65535 bytes.
void Write(std::vector<BYTE>& out, const Node& node) {
  Pad4(out);
  // Taken after the padding, so the gap before a node counts towards its parent's length and not
  // its own; FindChild steps over the same gap with Align4.
  const std::size_t start = out.size();
  Put16(out, 0);  // the length, patched below
  Put16(out, node.value_length);
  Put16(out, node.type);
  for (const char ch : node.key) Put16(out, static_cast<BYTE>(ch));
  Put16(out, 0);
  Pad4(out);
  out.insert(out.end(), node.value.begin(), node.value.end());
  for (const Node& child : node.children) Write(out, child);
  const std::size_t length = out.size() - start;
  out[start] = static_cast<BYTE>(length & 0xFF);
  out[start + 1] = static_cast<BYTE>(length >> 8);
}

// The value length counts UTF-16 units including the zero: "1.0" gives 4 for 8 value bytes, and an
// empty text gives 1.
Node TextNode(const std::string& key, const std::string& utf8) {
  Node node{key, kText, 0, {}, {}};
  const std::wstring units = Zav::platform::Utf8ToUtf16(utf8);
  for (const wchar_t unit : units) Put16(node.value, static_cast<WORD>(unit));
  Put16(node.value, 0);
  node.value_length = static_cast<WORD>(units.size() + 1);
  return node;
}

// A node read from a block: where its parts are, as offsets from the block.
struct VersionNode {
  std::size_t start = 0;
  std::size_t end = 0;
  WORD value_length = 0;
  WORD type = kBinary;
  std::string key;  // the UTF-16 key, each unit narrowed (keys are ASCII)
  std::size_t value = 0;
  std::size_t children = 0;
};

// Parses the node at `start`, where `limit` is the end of the enclosing node. After a false return
// `view` may be half filled and must not be used.
bool Read(const BYTE* block, std::size_t start, std::size_t limit, VersionNode& view) {
  if (start + kHeaderSize > limit) return false;
  const WORD length = Get16(block + start);
  // Once this holds, view.end lies within `limit`, and the checks below need to compare with
  // view.end only.
  if (length < kHeaderSize || start + length > limit) return false;
  view = VersionNode{};
  view.start = start;
  view.end = start + length;
  view.value_length = Get16(block + start + 2);
  view.type = Get16(block + start + 4);
  std::size_t at = start + kHeaderSize;
  for (;; at += 2) {
    // A key whose terminating zero does not come before the node's end is refused.
    if (at + 2 > view.end) return false;
    const WORD unit = Get16(block + at);
    if (unit == 0) break;
    // A unit outside ASCII still yields one character, so the key keeps its length and cannot
    // match a shorter ASCII name.
    view.key.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  // `at` stands on the key's zero. For a node at 0 with an 11-unit key the zero is at 28, so the
  // value starts at Align4(30), which is 32.
  view.value = Align4(at + 2);
  const std::size_t value_bytes = view.type == kText ? std::size_t{view.value_length} * 2 : view.value_length;
  // A node without a value may end right after its key, before the padding, which puts the aligned
  // offset past the end. That is accepted, and the value is set to the end; a value that does not
  // fit is refused.
  if (view.value + value_bytes > view.end) {
    if (view.value_length != 0) return false;
    view.value = view.end;
  }
  // This may equal or pass view.end when there are no children; FindChild's loop then does not
  // run.
  view.children = Align4(view.value + value_bytes);
  return true;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Walks the siblings by their lengths, with `child` as the cursor, and stops at the first match. A
// sibling that cannot be read ends the search, since its length is what leads to the next one.
bool FindChild(const BYTE* block, const VersionNode& parent, std::string_view key, VersionNode& child) {
  for (std::size_t at = parent.children; at < parent.end; at = Align4(child.end)) {
    if (!Read(block, at, parent.end, child)) return false;
    if (SameKey(child.key, key)) return true;
  }
  return false;
}

// Accepts null pointers because VerQueryValueA also comes here when its own arguments are null.
BOOL NotFound(LPVOID* buffer, PUINT length) {
  if (buffer != nullptr) *buffer = nullptr;
  if (length != nullptr) *length = 0;
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return FALSE;
}

// Whether `file` is the running program's executable; the error to report
// when it is not.
bool IsProgramFile(LPCSTR file, DWORD& error) {
  struct stat info {};
  const std::string disk = Zav::platform::ToDiskPath(file);
  if (disk.empty() || ::stat(disk.c_str(), &info) != 0) {
    // An empty disk path never reached stat, so errno says nothing about it and ENOENT stands in.
    error = Zav::platform::Win32PathErrorFromErrno(disk.empty() ? ENOENT : errno, disk.c_str());
    return false;
  }
  struct stat program {};
  // Comparing device and inode recognises the executable under any path, symbolic and hard links
  // included.
  if (::stat("/proc/self/exe", &program) != 0 || program.st_dev != info.st_dev || program.st_ino != info.st_ino) {
    error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    return false;
  }
  return true;
}

// The program's version resource, or null with the last error set.
HRSRC ProgramVersionResourceOf(LPCSTR file) {
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  if (!IsProgramFile(file, error)) {
    SetLastError(error);
    return nullptr;
  }
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
  if (resource == nullptr || SizeofResource(nullptr, resource) == 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return resource;
}

}  // namespace

// A resource of 90 bytes gives 184: 92 after alignment, then doubled.
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  HRSRC resource = ProgramVersionResourceOf(file);
  if (resource == nullptr) return 0;
  // The resource and as much again for the ANSI copies of its texts.
  return static_cast<DWORD>(2 * Align4(SizeofResource(nullptr, resource)));
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD /*handle*/, DWORD size, LPVOID data) {
  if (data == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HRSRC resource = ProgramVersionResourceOf(file);
  if (resource == nullptr) return FALSE;
  const DWORD resource_size = SizeofResource(nullptr, resource);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
  // Clears the whole buffer first, so the room behind the resource starts as zeros.
  std::memset(data, 0, size);
  std::memcpy(data, bytes, std::min(size, resource_size));
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR sub_block, LPVOID* buffer, PUINT length) {
  if (block == nullptr || sub_block == nullptr || buffer == nullptr || length == nullptr) {
    return NotFound(buffer, length);
  }
  const auto* bytes = static_cast<const BYTE*>(block);
  VersionNode node;
  // The block comes without a size, so the root's own length word serves as the limit; the
  // caller's buffer must really hold that many bytes.
  if (!Read(bytes, 0, Get16(bytes), node)) return NotFound(buffer, length);
  const std::size_t text_room = Align4(node.end);

  std::string_view path(sub_block);
  while (!path.empty()) {
    const std::size_t separator = path.find('\\');
    const std::string_view key = path.substr(0, separator);
    path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
    // Empty parts are skipped, so a leading, doubled or trailing backslash changes nothing, and
    // "\" alone stays at the root, whose value is the fixed record.
    if (key.empty()) continue;
    // A separate node, because FindChild still reads the parent while it overwrites the child.
    VersionNode child;
    if (!FindChild(bytes, node, key, child)) return NotFound(buffer, length);
    node = child;
  }

  // Binary values are handed out in place, so the pointer is good only as long as the caller's
  // block.
  if (node.type != kText) {
    *buffer = const_cast<BYTE*>(bytes + node.value);
    *length = node.value_length;
    return TRUE;
  }
  // The ANSI copy goes to the spare room, at half the text's own offset: each
  // text's copy then has a place of its own and fits (one byte per unit).
  std::wstring units;
  for (WORD i = 0; i < node.value_length; ++i) units.push_back(static_cast<wchar_t>(Get16(bytes + node.value + 2 * i)));
  // The conversion below runs to the first zero, so one must be there even when the value is empty
  // or lacks it.
  if (units.empty() || units.back() != L'\0') units.push_back(L'\0');
  // With text_room 400, a text of 8 units at 200 is copied to 500 through 507; the next text
  // starts at 216 or later, so its copy starts at 508 or later. The block is written to despite
  // its const type and must be writable.
  char* ansi = reinterpret_cast<char*>(const_cast<BYTE*>(bytes)) + text_room + node.value / 2;
  const int written = WideCharToMultiByte(CP_ACP, 0, units.c_str(), -1, ansi,
                                          static_cast<int>(node.value_length), nullptr, nullptr);
  if (written <= 0) return NotFound(buffer, length);
  *buffer = ansi;
  *length = static_cast<UINT>(written);
  return TRUE;
}

namespace Zav::platform {

std::vector<BYTE> BuildVersionResource(VS_FIXEDFILEINFO fixed,
                                       const std::vector<std::pair<std::string, std::string>>& strings,
                                       WORD language, WORD code_page) {
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;

  // Eight hex digits and the zero: 0x0409 and 1200 (0x04b0) give "040904b0".
  char table_key[16];
  std::snprintf(table_key, sizeof table_key, "%04x%04x", static_cast<unsigned>(language),
                static_cast<unsigned>(code_page));
  Node table{table_key, kText, 0, {}, {}};
  for (const auto& [name, value] : strings) table.children.push_back(TextNode(name, value));

  Node translation{"Translation", kBinary, 4, {}, {}};
  Put16(translation.value, language);
  Put16(translation.value, code_page);

  Node root{"VS_VERSION_INFO", kBinary, static_cast<WORD>(sizeof fixed), {}, {}};
  const DWORD fields[13] = {fixed.dwSignature,      fixed.dwStrucVersion,   fixed.dwFileVersionMS,
                            fixed.dwFileVersionLS,  fixed.dwProductVersionMS, fixed.dwProductVersionLS,
                            fixed.dwFileFlagsMask,  fixed.dwFileFlags,      fixed.dwFileOS,
                            fixed.dwFileType,       fixed.dwFileSubtype,    fixed.dwFileDateMS,
                            fixed.dwFileDateLS};
  // Each field goes out low word first, so 0xFEEF04BD becomes the bytes BD 04 EF FE.
  for (const DWORD field : fields) {
    Put16(root.value, static_cast<WORD>(field & 0xFFFF));
    Put16(root.value, static_cast<WORD>(field >> 16));
  }
  // The braces copy `table` into the tree, so its texts must all have been added by now.
  root.children.push_back(Node{"StringFileInfo", kText, 0, {}, {table}});
  root.children.push_back(Node{"VarFileInfo", kText, 0, {}, {translation}});

  std::vector<BYTE> block;
  Write(block, root);
  return block;
}

}  // namespace Zav::platform
