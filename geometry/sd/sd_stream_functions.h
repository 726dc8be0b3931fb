// Helpers on C file streams shared by the container readers and writers:
// 64-bit seek and tell, an open by wide (UTF-16) path, reads and writes that
// swap byte order, the byte swapper, the temporary folder's variable and a
// temporary file, and a null-safe case-insensitive compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace Zav {

// Seeks to offset from origin (SEEK_SET, SEEK_CUR, SEEK_END): 0, or -1.
int sd_fseek64(std::FILE* file, std::int64_t offset, int origin);
// The stream's position, or -1.
std::int64_t sd_ftell64(std::FILE* file);

// Opens the file at a UTF-16 path (Windows form, mapped to the disk) with
// fopen mode letters; null on failure (also for a path that is no valid UTF-16).
std::FILE* sd_fopen(const std::wstring& path, const char* mode);

// order 1: reads or writes as is; order 0: swaps each element's bytes (after
// reading; on a copy before writing); any other order: nothing, result 0.
// Result: the element count transferred.
std::size_t sd_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file, int order);
std::size_t sd_fwrite(const void* buffer, std::size_t size, std::size_t count, std::FILE* file, int order);

// Reverses the bytes of each of count elements of size bytes; sizes below 2
// or above 64 change nothing.
void sd_swap_bytes(void* buffer, std::size_t size, std::size_t count);

// The name (not the value) of the first set variable among "YRLTMP", "TMP",
// "TEMP" and "TMPDIR"; none when no variable is set.
std::optional<std::string> sd_temp_variable_name();

// Creates a new, empty temporary file with the given prefix and returns its
// name (Windows form): in the folder the first set variable names when that
// is an existing folder, else in the platform's temporary folder. The file
// is created exclusively, so the name cannot be taken over. Empty on failure.
std::string sd_temp_file_name(const char* prefix);

// -1 when a is null, 1 when b is null (a checked first), otherwise the
// ASCII case-insensitive comparison (<0, 0, >0).
int sd_stricmp(const char* a, const char* b);

}  // namespace Zav
