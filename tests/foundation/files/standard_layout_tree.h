// A test tree in which the standard folder layout lives: the common documents
// and both common program-files folders are pointed at folders of a temporary
// tree through their Windows variables, and the current folder is moved into
// it; everything is put back when the tree goes.
#pragma once

#include "foundation/files/standard_folders.h"
#include "tests/foundation/files/files_test_tree.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace zav_test {

// Sets an environment variable for one test and restores it afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The layout's base folders, relative to the tree (Windows form).
inline constexpr char kSorimBase[] = "public\\Documents\\ZAV\\Sorim";
inline constexpr char kSharedBase[] = "public\\Documents\\ZAV\\Shared";
inline constexpr char kCommonBase[] = "common\\ZAV";
inline constexpr char kCommonX86Base[] = "common86\\ZAV";
inline constexpr char kCurrentBase[] = "current";

class StandardLayoutTree {
 public:
  StandardLayoutTree()
      : public_("PUBLIC", tree_.Path("public").GetString()),
        common_("CommonProgramFiles", tree_.Path("common").GetString()),
        common_x86_("CommonProgramFiles(x86)", tree_.Path("common86").GetString()),
        previous_current_(GetCurrentFolder(false)) {
    tree_.Folder(kCurrentBase);
    SetCurrentFolder(tree_.Path(kCurrentBase));
  }
  ~StandardLayoutTree() { SetCurrentFolder(previous_current_); }
  StandardLayoutTree(const StandardLayoutTree&) = delete;
  StandardLayoutTree& operator=(const StandardLayoutTree&) = delete;

  const WindowsTree& Tree() const { return tree_; }
  // A path below the tree in Windows form, as std::string.
  std::string Path(const std::string& relative) const { return tree_.Path(relative).GetString(); }

 private:
  WindowsTree tree_;
  ScopedVariable public_;
  ScopedVariable common_;
  ScopedVariable common_x86_;
  CString previous_current_;
};

}  // namespace zav_test
