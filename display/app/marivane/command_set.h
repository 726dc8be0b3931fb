// CCommandSet: the echo-sounder display's tool-bar commands (name from the
// string table, image of the suite's image library) and its default tool
// bar 128. Built for each construction of the tool bars, the menu bar and
// the plot's context menu, and dropped afterwards.
#pragma once

#include <string>

#include "display/controls/toolbar_definition.h"

class CCommandSet : public Zav::UI::Customizable::CCommandSetBase {
 public:
  static constexpr UINT kMainToolbar = 128;

  // Adds the eleven commands, each a plain button with flags 0.
  CCommandSet();
  ~CCommandSet() override;
  // Declares tool bar 128 on `definition`.
  void DefineToolbars(Zav::UI::Customizable::CToolbarDefinitionBase* definition) override;

  // The name of a command: its string-table text after the first line
  // break (the tool-tip part of a prompt), or the whole text without one.
  static std::string CommandName(UINT id);
  // The tool-tip part of a prompt as above.
  static std::string ToolTipPart(const std::string& prompt);
};
