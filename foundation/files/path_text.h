// Path texts of the newer libraries, worked on as text alone (nothing here
// touches the disk): generic form, joining a folder and a name, cleaning
// leading "./" runs and a trailing dot, and the lexical "lies inside" test.
// None of them fails for any text.
#pragma once

#include <string>
#include <vector>

// Trims the path (space class of the global locale), turns every "\" into
// "/", then with trailing_slash ensures one final "/", or without it drops
// one final "/" (only one). A path of blanks gives the empty text, never "/".
// " C:\data\ " gives "C:/data/" or "C:/data".
std::string path_to_generic(const std::string& path, bool trailing_slash);
std::wstring path_to_generic(const std::wstring& path, bool trailing_slash);

// Joins folder and name: name alone for an empty folder; the folder unchanged
// for an empty name or when its last path component(s) already equal name
// ignoring case ("C:\data\GRIDS" + "grids"; but "C:\mygrids" + "grids" joins);
// else folder + name when folder ends in "/" or "\", folder + "\" + name when
// folder holds a "\" anywhere, folder + "/" + name otherwise. name is
// appended unchanged.
std::string path_join(const std::string& folder, const std::string& name);
std::wstring path_join(const std::wstring& folder, const std::wstring& name);

// Removes every dot-and-separator run at the start ("./", ".\", ".//") and,
// at the end, a final dot with any separators after it together with the
// dot-and-separator runs just before it: "././a/b/." gives "a/b/", "." gives
// "", "file." gives "file", "../a" and "a/./b" stay as they are.
std::string fs_clean_path(const std::string& path);

// path lies strictly inside folder, compared element by element after
// fs_clean_path and lexical normalisation, with case ("C:/data/x" is inside
// "C:/data/", "C:/Data/x" is not inside "C:/data", a path is not inside
// itself; "C:/data/" is inside "C:/data" as its trailing separator makes one
// more element). "\" counts as a separator as it does on Windows. A text
// whose last element is ".." keeps it (fs_clean_path would leave "."), so
// "C:/data/x/.." names "C:/data", which is not inside itself.
bool fs_is_inside(const std::string& path, const std::string& folder);

// fs_is_inside in two steps, for a caller that tests one path against many
// folders or keeps the folders' forms: the elements compared for the path
// and for the folder, and whether the path's run on past all of the
// folder's. fs_is_inside(p, f) is
// fs_elements_inside(fs_inside_path_elements(p), fs_inside_folder_elements(f)).
std::vector<std::string> fs_inside_path_elements(const std::string& path);
std::vector<std::string> fs_inside_folder_elements(const std::string& folder);
bool fs_elements_inside(const std::vector<std::string>& path, const std::vector<std::string>& folder);
