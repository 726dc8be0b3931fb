// Path and file-name texts of the older code, worked on as CString text. The
// run-time and shell calls they rest on (_splitpath_s, _mbsicmp,
// PathRelativePathToA) come from the platform's path text layer.
#include "foundation/files/path_names.h"

#include "platform/win32/path_separators.h"
#include "platform/win32/path_text.h"

namespace {

// The characters a file name cannot hold, in the order they are cleaned.
constexpr char kInvalidFileNameChars[] = {'\\', '?', '*', '/', '&', ':', '>', '<', '"', '|'};
// The characters a path cannot hold; separators stay, colons are handled apart.
constexpr char kInvalidPathChars[] = {'?', '*', '>', '<', '"', '|'};

constexpr int kRelativePathBuffer = 260;
constexpr DWORD kFileAttributeNormal = 0x80;
constexpr int kCompactMargin = 2;  // pixels kept free on each side of the client area
// Both backslashes are part of this text, so the drive before it and the folder after it are
// joined without one of their own.
constexpr char kCompactEllipsis[] = "\\...\\";

CString Text(LPCSTR text) { return CString(text); }  // null gives an empty text

using Zav::platform::IsPathSeparator;

// Index of the dot that starts the extension, or -1.
int ExtensionDot(const CString& path) {
  // A dot before the last backslash belongs to a folder: in "a.b\c" the dot is at 1 and the
  // backslash at 3, so there is no extension. With neither present, -1 > -1 is false and the
  // result is -1 as well.
  const int dot = path.ReverseFind('.');
  return dot > path.ReverseFind('\\') ? dot : -1;
}

CString CleanCharacters(CString text, const char* characters, std::size_t count, bool replace, char replacement,
                        int keep_prefix) {
  // The first keep_prefix characters are set aside and put back untouched; MakeValidPath uses this
  // to spare the colon of a drive.
  CString prefix = text.Left(keep_prefix);
  CString rest = text.Mid(keep_prefix);
  for (std::size_t i = 0; i < count; ++i) {
    if (replace) {
      rest.Replace(characters[i], replacement);
    } else {
      rest.Remove(characters[i]);
    }
  }
  return prefix + rest;
}

bool IsAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

bool HasDrivePrefix(const CString& path) {
  // "C:" and "C:\x" have a drive prefix, but "C:x" does not, so MakeValidPath cleans its colon
  // like any other.
  return path.GetLength() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':' &&
         (path.GetLength() == 2 || IsPathSeparator(path[2]));
}

}  // namespace

CString GetFileNameFromPath(LPCSTR path, bool withoutExtension) {
  const CString text = Text(path);
  const int slash = text.ReverseFind('\\');
  if (slash < 0) return text;
  const int dot = withoutExtension ? ExtensionDot(text) : -1;
  if (dot < 0) return text.Mid(slash + 1);
  // The count leaves out both the backslash and the dot: for "a\b.txt" they are at 1 and 3, so one
  // character, "b", is taken from index 2.
  return text.Mid(slash + 1, dot - slash - 1);
}

CString GetFolderFromPath(LPCSTR path, bool withoutTrailingBackslash) {
  const CString text = Text(path);
  const int slash = text.ReverseFind('\\');
  if (slash < 0) return CString();
  // For a path that ends in a backslash, "a\b\", the short form is "a\b": only the backslash goes.
  // CreateMissingLevels in folder_operations.cpp therefore meets the same folder twice for such a
  // path.
  return text.Left(withoutTrailingBackslash ? slash : slash + 1);
}

CString RemoveFileExtension(LPCSTR path) {
  const CString text = Text(path);
  const int dot = ExtensionDot(text);
  return dot < 0 ? text : text.Left(dot);
}

CString GetFileExtension(LPCSTR path, bool withDot) {
  const CString text = Text(path);
  const int dot = ExtensionDot(text);
  if (dot < 0) return CString();
  return text.Mid(withDot ? dot : dot + 1);
}

CString GetTextBeforeSpace(LPCSTR text) {
  const CString whole = Text(text);
  const int blank = whole.Find(' ');
  return blank < 0 ? whole : whole.Left(blank);
}

void SplitPath(LPCSTR path, CString& drive, CString& folder, CString& name, CString& extension) {
  char drive_buffer[_MAX_DRIVE] = {};
  char folder_buffer[_MAX_DIR] = {};
  char name_buffer[_MAX_FNAME] = {};
  char extension_buffer[_MAX_EXT] = {};
  // On an error _splitpath_s empties every buffer, which is the result wanted.
  _splitpath_s(path, drive_buffer, sizeof drive_buffer, folder_buffer, sizeof folder_buffer, name_buffer,
               sizeof name_buffer, extension_buffer, sizeof extension_buffer);
  drive = drive_buffer;
  folder = folder_buffer;
  name = name_buffer;
  extension = extension_buffer;
}

bool PathsEqualNoCase(LPCSTR first, LPCSTR second) {
  // A null never equals anything, not even another null.
  if (first == nullptr || second == nullptr) return false;
  return _mbsicmp(reinterpret_cast<const unsigned char*>(first), reinterpret_cast<const unsigned char*>(second)) == 0;
}

CString JoinPath(LPCSTR base, LPCSTR sub) {
  const CString head = Text(base);
  const CString tail = Text(sub);
  if (head.IsEmpty()) return tail;
  if (tail.IsEmpty()) return head;
  const bool head_separator = IsPathSeparator(head[head.GetLength() - 1]);
  const bool tail_separator = IsPathSeparator(tail[0]);
  // Exactly one separator is kept between the parts: "a\" and "\b" give "a\b", the one of the head
  // staying. Either kind of separator counts, but a missing one is added as a backslash.
  if (head_separator && tail_separator) return head + tail.Mid(1);
  if (!head_separator && !tail_separator) return head + '\\' + tail;
  return head + tail;
}

void SetFileExtension(CString& path, LPCSTR extension, bool onlyIfMissing) {
  const CString without = RemoveFileExtension(path);
  // The texts differ only when an extension was cut off, so this is the test for "has one
  // already".
  if (onlyIfMissing && without != path) return;
  path = without;
  const CString wanted = Text(extension);
  // The old extension is gone by now, so an empty or null extension just strips it. Otherwise
  // "log" and ".log" both turn "a.txt" into "a.log".
  if (wanted.IsEmpty()) return;
  if (wanted[0] != '.') path += '.';
  path += wanted;
}

CString SetFileExtension(LPCSTR path, LPCSTR extension, bool onlyIfMissing) {
  if (path == nullptr) return CString();
  CString result(path);
  SetFileExtension(result, extension, onlyIfMissing);
  return result;
}

void ReplaceFileExtension(CString& path, LPCSTR oldExtension, LPCSTR newExtension) {
  CString from = Text(oldExtension);
  CString to = Text(newExtension);
  if (from.IsEmpty() || from[0] != '.') from.Insert(0, '.');
  if (to.IsEmpty() || to[0] != '.') to.Insert(0, '.');
  from.MakeLower();
  to.MakeLower();
  // Replace is case-sensitive, so the lower-case form is tried first and the upper-case form only
  // when nothing matched. "A.TXT" with "txt" and "log" thus becomes "A.LOG", while "a.txt" becomes
  // "a.log".
  if (path.Replace(from, to) > 0) return;
  from.MakeUpper();
  to.MakeUpper();
  path.Replace(from, to);
}

CString ReplaceFileExtension(LPCSTR path, LPCSTR oldExtension, LPCSTR newExtension) {
  if (path == nullptr) return CString();
  CString result(path);
  ReplaceFileExtension(result, oldExtension, newExtension);
  return result;
}

bool GetRelativePath(LPCSTR from, LPCSTR to, CString& relative) {
  relative.Empty();
  if (from == nullptr || to == nullptr) return false;
  // The kind of the start is judged by its text alone, without asking the disk. "C:\data" has no
  // extension and counts as a folder; "C:\data\a.ini" counts as a file, so the relative path
  // starts from the folder that holds it.
  const DWORD from_kind = GetFileExtension(from, false).IsEmpty() ? FILE_ATTRIBUTE_DIRECTORY : kFileAttributeNormal;
  char buffer[kRelativePathBuffer] = {};
  if (!PathRelativePathToA(buffer, from, from_kind, to, kFileAttributeNormal)) return false;
  relative = buffer;
  return true;
}

CString MakeValidFileName(LPCSTR text, bool replace, char replacement) {
  // The character table has no ending zero, so sizeof is exactly the number of characters in it.
  return CleanCharacters(Text(text), kInvalidFileNameChars, sizeof kInvalidFileNameChars, replace, replacement, 0);
}

bool IsValidFileName(LPCSTR text) {
  const CString name = Text(text);
  // The length is passed because the table is not zero-terminated; FindOneOf needs a terminated
  // text, which the temporary CString supplies.
  return !name.IsEmpty() && name.FindOneOf(CString(kInvalidFileNameChars, sizeof kInvalidFileNameChars)) < 0;
}

bool HasNoLeadingDot(LPCSTR text) {
  const CString name = Text(text);
  return !name.IsEmpty() && name[0] != '.';
}

CString MakeValidPath(LPCSTR path, bool replace, char replacement) {
  const CString text = Text(path);
  const int keep = HasDrivePrefix(text) ? 2 : 0;
  const CString cleaned =
      CleanCharacters(text, kInvalidPathChars, sizeof kInvalidPathChars, replace, replacement, 0);
  // Colons get a pass of their own so that the drive's can be spared. With '_' as replacement,
  // "C:\a:b?" becomes "C:\a:b_" in the first pass and "C:\a_b_" here. The prefix holds none of the
  // characters cleaned first, so keep still fits.
  return CleanCharacters(cleaned, ":", 1, replace, replacement, keep);
}

CString ShortenPath(LPCSTR path, int maxLength) {
  CString text = Text(path);
  const int first = text.Find('\\');
  int position = first;
  while (text.GetLength() > maxLength && position != -1) {
    const int next = text.Find('\\', position + 1);
    // No further backslash means only the file name is left. It is never cut, so the result can
    // stay longer than maxLength.
    if (next < 0) break;
    text = text.Left(first + 1) + "..." + text.Mid(next);
    // Each round swallows one more folder behind the "...". "C:\one\two\x.txt" with a limit of 14
    // becomes "C:\...\two\x.txt", still 16 long, then with first at 2 and position at 6 the next
    // backslash is at 10, giving "C:\...\x.txt" with 12.
    position = first + 4;  // the backslash after the "..."
  }
  return text;
}

CString CompactPathToWidth(LPCSTR path, const IWindowTextExtent* window, int width) {
  const CString whole = Text(path);
  CString drive, folder, name, extension;
  SplitPath(whole, drive, folder, name, extension);
  if (folder.IsEmpty() || window == nullptr) return whole;
  // The leading backslash goes because kCompactEllipsis already ends in one.
  folder = folder.Mid(1);

  if (width == -1) width = window->GetClientWidth() - 2 * kCompactMargin;
  if (window->GetTextWidth(whole) <= width) return whole;
  // When even the drive and file name alone are too wide, no shortening of the folders can help,
  // so the path is returned whole.
  if (window->GetTextWidth(drive + name + extension) > width) return whole;

  for (;;) {
    const int slash = folder.Find('\\');
    // A folder level is dropped before the first measurement, since the full path is already known
    // not to fit.
    folder = slash < 0 ? CString() : folder.Mid(slash + 1);
    if (window->GetTextWidth(drive + kCompactEllipsis + folder + name + extension) <= width) break;
    // Once no backslash is left there is nothing more to drop. "C:\a\b\f.txt" is tried as
    // "C:\...\b\f.txt", then as "C:\...\f.txt", and that last form is returned even if it is still
    // too wide.
    if (folder.Find('\\') < 0) break;
  }
  return drive + kCompactEllipsis + folder + name + extension;
}
