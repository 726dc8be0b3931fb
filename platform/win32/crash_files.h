// Files written while the process is crashing: no heap, no locks, only
// system calls, so they work while another thread holds the allocator's lock.
// Crash files hold the process's memory, so they are private to the user
// (folders 0700, files 0600), never opened through a symbolic link, and
// flushed to the disk before they are closed.
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

namespace Zav::platform {

// Makes `disk_path` (Linux form) and its missing parents as folders with mode
// 0700; existing folders are left as they are. True when it is a folder
// afterwards.
bool CreateCrashFolder(const char* disk_path);

// Creates `disk_path` for writing: a file of the same name is replaced (a new
// file, mode 0600, is made in its place), a symbolic link in the last
// component is refused. INVALID_HANDLE_VALUE on failure. The handle is only
// good for the calls below.
HANDLE CreateCrashFile(const char* disk_path);

// Writes all of `size` bytes at the end (WriteCrashFile) or at `offset`
// (WriteCrashFileAt); false when the disk refused.
bool WriteCrashFile(HANDLE file, const void* data, std::size_t size);
bool WriteCrashFileAt(HANDLE file, std::uint64_t offset, const void* data, std::size_t size);

// Makes the file `size` bytes long; bytes never written read as zeros
// (without taking disk space). False when the disk refused.
bool SetCrashFileSize(HANDLE file, std::uint64_t size);

// Flushes the file to the disk and closes it.
void CloseCrashFile(HANDLE file);

// Size and last write (seconds since 1970) of the file at `disk_path`;
// false when it cannot be examined.
bool CrashFileStatus(const char* disk_path, std::uint64_t& size, std::int64_t& write_time);

// Starts the program at `disk_path` with `argv` (null-terminated; argv[0]
// first) and the process's environment, without a shell, and waits for it.
// Its exit code, or -1 when it could not be started.
int RunProgramAndWait(const char* disk_path, const char* const* argv);

// The descriptor behind a crash-file handle, for the minidump writer.
int CrashFileDescriptor(HANDLE file);

}  // namespace Zav::platform
