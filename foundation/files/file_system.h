// File-system queries and folder creation of the newer libraries over
// boost.filesystem. Each catches boost.filesystem's errors and answers with a
// neutral result (false, the empty text, or the path unchanged); nothing is
// logged. Paths are narrow texts; "\" counts as a separator.
#pragma once

#include <string>

// The path exists; false when it does not or its status cannot be read.
bool fs_exists(const std::string& path);

// The path is a folder (links followed); false otherwise or on an error.
bool fs_is_directory(const std::string& path);

// path relative to base, both first made weakly canonical (the existing part
// resolved on the disk): "/a/b/c.txt" from "/a" gives "b/c.txt". When the
// result would climb out of base ("../...") and allow_parent is clear, when
// there is no relative form, or on an error, path is returned unchanged.
std::string fs_make_relative(const std::string& path, const std::string& base, bool allow_parent);

// The last element of path ("x.txt" of "a/x.txt", "." of "a/"); "" on error.
std::string fs_file_name(const std::string& path);

// path without its last element ("a" of "a/x.txt"); "" on error.
std::string fs_parent_path(const std::string& path);

// path without its extension (the last dot of the file name and what follows
// it): "a/b.c/d.txt" gives "a/b.c/d"; "" on error.
std::string fs_remove_extension(const std::string& path);

// The process's current folder; "" on error.
std::string fs_current_path();

// Creates path and any missing parents: true when at least one folder was
// created, false when it existed already or on an error.
bool fs_create_directories(const std::string& path);

// Creates path and any missing parents as folders only their owner may enter
// or read (mode 0700; folders that exist keep theirs): true when path is a
// folder afterwards. Sets errno to the first failure's cause otherwise.
bool fs_create_private_directories(const std::string& path);
