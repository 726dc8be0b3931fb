// The system message table: the English texts of the Win32 error codes the
// platform reports (and a few more that the code is likely to meet), and
// FormatMessageA's rules for flags, languages and buffers around it.
#include "platform/win32/error_text.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Answers FormatMessageA from a constant table of codes and texts. The call tests its input in a
// fixed order (flags and buffer, code, language, inserts, room), and the first test that fails
// decides the last error. A text that passes is copied either into the caller's buffer or into a
// new block from LocalAlloc, which the caller gives back through LocalFree. The rows point at
// string literals, so nothing in the table is ever freed.
struct Message {
  // The key LookUp compares for equality. Row order has no meaning unless a code is entered twice,
  // when the earlier row wins.
  DWORD code;
  // Ended by a zero byte, so FormatMessageA can take its length by building a string_view from it.
  const char* text;
};

// Each text as Windows gives it, "\r\n" included.
constexpr Message kMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_BAD_ENVIRONMENT, "The environment is incorrect.\r\n"},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format.\r\n"},
    {ERROR_INVALID_ACCESS, "The access code is invalid.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified.\r\n"},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed.\r\n"},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive.\r\n"},
    {ERROR_NO_MORE_FILES, "There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, "The media is write protected.\r\n"},
    {ERROR_NOT_READY, "The device is not ready.\r\n"},
    {ERROR_SEEK, "The drive cannot locate a specific area or track on the disk.\r\n"},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, "The system cannot read from the specified device.\r\n"},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {ERROR_HANDLE_DISK_FULL, "The disk is full.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERROR_BAD_NETPATH, "The network path was not found.\r\n"},
    {ERROR_BAD_NET_NAME, "The network name cannot be found.\r\n"},
    {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    {ERROR_CANNOT_MAKE, "The directory or file cannot be created.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_BROKEN_PIPE, "The pipe has been ended.\r\n"},
    {ERROR_OPEN_FAILED, "The system cannot open the device or file specified.\r\n"},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long.\r\n"},
    {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system.\r\n"},
    {ERROR_SEM_TIMEOUT, "The semaphore timeout period has expired.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found.\r\n"},
    {ERROR_WAIT_NO_CHILDREN, "There are no child processes to wait for.\r\n"},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty.\r\n"},
    {ERROR_PATH_BUSY, "The path specified cannot be used at this time.\r\n"},
    {ERROR_BAD_ARGUMENTS, "One or more arguments are not correct.\r\n"},
    {ERROR_BAD_PATHNAME, "The specified path is invalid.\r\n"},
    {ERROR_LOCK_FAILED, "Unable to lock a region of a file.\r\n"},
    {ERROR_BUSY, "The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.\r\n"},
    {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_PIPE_BUSY, "All pipe instances are busy.\r\n"},
    {ERROR_NO_DATA, "The pipe is being closed.\r\n"},
    {ERROR_PIPE_NOT_CONNECTED, "No process is on the other end of the pipe.\r\n"},
    {ERROR_MORE_DATA, "More data is available.\r\n"},
    {258, "The wait operation timed out.\r\n"},  // WAIT_TIMEOUT
    {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
    {ERROR_DIRECTORY, "The directory name is invalid.\r\n"},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller.\r\n"},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore.\r\n"},
    {ERROR_PARTIAL_COPY, "Only part of a ReadProcessMemory or WriteProcessMemory request was completed.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address.\r\n"},
    {ERROR_ARITHMETIC_OVERFLOW, "Arithmetic result exceeded 32 bits.\r\n"},
    {ERROR_PIPE_CONNECTED, "There is a process on other end of the pipe.\r\n"},
    {ERROR_PIPE_LISTENING, "Waiting for a process to open the other end of the pipe.\r\n"},
    {ERROR_OPERATION_ABORTED,
     "The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {ERROR_IO_INCOMPLETE, "Overlapped I/O event is not in a signaled state.\r\n"},
    {ERROR_IO_PENDING, "Overlapped I/O operation is in progress.\r\n"},
    {ERROR_NOACCESS, "Invalid access to memory location.\r\n"},
    {ERROR_INVALID_FLAGS, "Invalid flags.\r\n"},
    {ERROR_FILE_INVALID,
     "The volume for a file has been externally altered so that the opened file is no longer valid.\r\n"},
    {ERROR_NO_TOKEN, "An attempt was made to reference a token that does not exist.\r\n"},
    {ERROR_BADDB, "The configuration registry database is corrupt.\r\n"},
    {ERROR_BADKEY, "The configuration registry key is invalid.\r\n"},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened.\r\n"},
    {ERROR_CANTREAD, "The configuration registry key could not be read.\r\n"},
    {ERROR_CANTWRITE, "The configuration registry key could not be written.\r\n"},
    {1016, "An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, or "
           "write out, or flush, one of the files that contain the system's image of the registry.\r\n"},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {ERROR_PROCESS_ABORTED, "The process terminated unexpectedly.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION,
     "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error.\r\n"},
    {ERROR_TOO_MANY_LINKS, "An attempt was made to create more links on a file than the file system supports.\r\n"},
    {ERROR_NOT_FOUND, "Element not found.\r\n"},
    {ERROR_CANCELLED, "The operation was canceled by the user.\r\n"},
    {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client.\r\n"},
    {ERROR_FILE_CORRUPT, "The file or directory is corrupted and unreadable.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
    {ERROR_NO_SYSTEM_RESOURCES, "Insufficient system resources exist to complete the requested service.\r\n"},
    {ERROR_COMMITMENT_LIMIT, "The paging file is too small for this operation to complete.\r\n"},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND,
     "The specified resource language ID cannot be found in the image file.\r\n"},
    {ERROR_NOT_ENOUGH_QUOTA, "Not enough quota is available to process this command.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system.\r\n"},
};

// Scans the table from the top and returns the row's own literal, which callers must copy and not
// free. A miss is null rather than an empty text; code 0 is no miss, since ERROR_SUCCESS has a
// row.
const char* LookUp(DWORD code) {
  for (const Message& message : kMessages) {
    if (message.code == code) return message.text;
  }
  return nullptr;
}

// Language ids the English table answers: neutral and default ids, and any
// English one (primary language 0x09).
bool AnswersLanguage(DWORD language_id) {
  // The low ten bits of a language id are its primary language, the bits above them the
  // sublanguage. So 0x0409 and 0x0809 both give 0x09 and are answered, 0x0400 gives 0 and is
  // answered, and 0x0407 gives 0x07 and is refused.
  const DWORD primary = language_id & 0x3FF;
  return language_id == 0 || primary == 0 || primary == 0x09;
}

// True when the text holds an insert (%1 to %99) rather than only escapes.
bool HasInsert(std::string_view text) {
  // The bound is written as i + 1 < size() because size() - 1 would wrap round to a huge value for
  // an empty text. It also keeps text[i + 1] inside the view when the last character is a '%'.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    // One digit is enough to recognise %1 to %99, as a two-digit number also starts with 1 to 9.
    // "%0" is not an insert and does not match.
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') return true;
  }
  return false;
}

// Records the error and returns the 0 that FormatMessageA gives on failure. Each text in the table
// has at least its "\r\n", so a successful call never returns 0 and callers can tell the two
// apart.
DWORD FailWithNoText(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

// The source and the arguments are ignored, so a caller cannot supply a text or fill an insert. On
// every failure the buffer is left as it was, because all tests come before the first write.
DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD message_id, DWORD language_id, LPSTR buffer, DWORD size,
                     va_list* /*arguments*/) {
  // The system flag must be set and neither other source may be added: 0x1300 (system, ignore
  // inserts, allocate) passes, 0x1900 (system, module, allocate) does not. A null buffer is
  // refused in both modes, since one writes the text through it and the other a pointer.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      buffer == nullptr) {
    return FailWithNoText(ERROR_INVALID_PARAMETER);
  }
  const char* found = LookUp(message_id);
  // The code is tested before the language, so an unknown code asked for in an unsupported
  // language reports the missing message, not the language.
  if (found == nullptr) return FailWithNoText(ERROR_MR_MID_NOT_FOUND);
  if (!AnswersLanguage(language_id)) return FailWithNoText(ERROR_RESOURCE_LANG_NOT_FOUND);
  const std::string_view text(found);
  // With the ignore flag the insert is copied literally: ERROR_BAD_EXE_FORMAT then reads "%1 is
  // not a valid Win32 application." Without the flag that same code fails here, while texts
  // without inserts pass either way.
  if (!(flags & FORMAT_MESSAGE_IGNORE_INSERTS) && HasInsert(text)) return FailWithNoText(ERROR_INVALID_PARAMETER);

  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // Here `size` is a minimum, not a limit. "Access is denied.\r\n" has 19 characters and needs
    // 20 bytes with its zero: size 0 allocates 20, size 256 allocates 256, and both calls return
    // 19.
    const SIZE_T bytes = text.size() + 1 > size ? text.size() + 1 : size;
    // Fixed memory is not cleared, so in a block larger than the text the bytes after the
    // terminating zero are undefined.
    auto* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, bytes));
    // LocalAlloc has already set ERROR_NOT_ENOUGH_MEMORY, so FailWithNoText is not needed. The
    // caller's pointer has not been written yet and keeps its old value.
    if (block == nullptr) return 0;
    std::memcpy(block, text.data(), text.size());
    // The view's length leaves out the literal's zero, so the terminator has to be written
    // separately.
    block[text.size()] = '\0';
    *reinterpret_cast<char**>(buffer) = block;
    // The block now belongs to the caller. The count is that of the text, not of the possibly
    // larger block.
    return static_cast<DWORD>(text.size());
  }
  // A text that does not fit is refused whole, never cut short. The 19 characters of "Access is
  // denied.\r\n" fit a size of 20 but not of 19, and a size of 0 always fails.
  if (text.size() + 1 > size) return FailWithNoText(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<DWORD>(text.size());
}

// Takes the block from the C heap, which is why LocalFree can hand it to free. Only the
// LMEM_ZEROINIT bit is looked at; other flags change nothing.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  // A request for 0 bytes becomes 1 because malloc(0) and calloc(0, 1) may return null, which the
  // next line would take for lack of memory.
  void* memory = (flags & LMEM_ZEROINIT) ? std::calloc(bytes == 0 ? 1 : bytes, 1) : std::malloc(bytes == 0 ? 1 : bytes);
  // The last error is touched only on failure; a successful call leaves the earlier value in
  // place.
  if (memory == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return memory;
}

// Accepts only null or a block from LocalAlloc that has not been freed yet. The null result is the
// Win32 sign of success, so callers can write p = LocalFree(p) and keep no dangling pointer.
HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}
