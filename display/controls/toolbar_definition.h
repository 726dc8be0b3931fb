// The customizable command set and toolbar definition: which commands a
// program can put on its tool bars (name, image id, button type, flags), and
// for each tool bar the ordered list of its commands (-1 a separator), kept
// as the current and the default list. The definition turns a list into a
// live CDynamicToolBar in one of five size classes and makes image lists for
// the bitmap menus; a derived definition supplies the images and may store
// lists.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/controls/dynamic_toolbar.h"

namespace Zav::UI::Customizable {

class CToolbarDefinitionBase;

// One command of a command set.
struct CommandEntry {
  UINT id = 0;
  std::string name;
  int imageId = 0;
  int buttonType = 0;
  int flags = 0;  // bit 0: left out of every listing; bit 1: also of the unflagged listing
};

// Button types of a command.
inline constexpr int kButtonPlain = 1;
inline constexpr int kButtonDropDown = 3;
inline constexpr int kButtonSeparator = 4;
inline constexpr int kButtonDropDownArrow = 5;
// A separator in a command list; 0 ends the lists given to AddToolbarDefinition.
inline constexpr UINT kSeparatorEntry = static_cast<UINT>(-1);

// Button size and image size of size class `sizeClass` (class 0 outside 1 to 4).
SIZE ToolbarButtonSize(int sizeClass);
SIZE ToolbarImageSize(int sizeClass);
// The size class of an image width: < 24 is 0, 24-31 1, 32-47 2, 48-63 3, else 4.
int SizeClassForImageWidth(int width);

class CCommandSetBase {
 public:
  CCommandSetBase() = default;
  virtual ~CCommandSetBase() = default;
  // Declares the program's default tool bars on `definition`; empty here.
  virtual void DefineToolbars(CToolbarDefinitionBase* definition);

  // Inserts the command, or overwrites every field of the one with that id. True.
  bool AddCommand(UINT id, const std::string& name, int imageId, int buttonType, int flags);
  // The fields of command `id`; false (outputs untouched) when absent.
  bool GetCommand(UINT id, std::string& name, int& imageId, int& buttonType) const;
  bool GetCommand(UINT id, std::string& name, int& imageId, int& buttonType, int& flags) const;
  // Replaces the fields of an existing command; false (nothing added) when absent.
  bool SetCommand(UINT id, const std::string& name, int imageId, int buttonType, int flags);
  // Appends (without clearing) the ids whose flag bit 0 is clear, ascending.
  // Whether the set holds any command.
  bool CollectCommandIds(std::vector<UINT>& ids) const;
  // Clears `ids`, then the ids whose flag bits 0 and 1 are both clear.
  bool CollectUnflaggedCommandIds(std::vector<UINT>& ids) const;
  // Appends (without clearing) the ids with bit 0 clear that are in `filter`.
  bool CollectCommandIdsIn(const std::set<UINT>& filter, std::vector<UINT>& ids) const;
  // Append one value per id (empty / 0 for an id not in the set); false when
  // any id was missing.
  bool GetCommandNames(const std::vector<UINT>& ids, std::vector<std::string>& names) const;
  bool GetImageIds(const std::vector<UINT>& ids, std::vector<int>& imageIds) const;
  bool GetButtonTypes(const std::vector<UINT>& ids, std::vector<int>& types) const;
  bool HasCommand(UINT id) const { return m_commands.count(id) != 0; }

  std::map<UINT, CommandEntry> m_commands;
};

class CToolbarDefinitionBase {
 public:
  explicit CToolbarDefinitionBase(CCommandSetBase* commandSet) : m_commandSet(commandSet) {}
  virtual ~CToolbarDefinitionBase() = default;
  CToolbarDefinitionBase(const CToolbarDefinitionBase&) = delete;
  CToolbarDefinitionBase& operator=(const CToolbarDefinitionBase&) = delete;

  // Before SetToolbarDefinition removes the buttons of `toolbar`; empty.
  virtual void OnRebuildToolbar(CDynamicToolBar* toolbar);
  // After BuildToolbar added all buttons; empty.
  virtual void OnToolbarBuilt(UINT toolbarId, CDynamicToolBar* toolbar);
  // One TB_ADDBUTTONS of one button: types 1, 3, 5 a button (5 sets
  // TBSTYLE_EX_DRAWDDARROWS first) with `imageIndex`, others a separator.
  // Returns what the message returns.
  virtual LRESULT AddButton(CDynamicToolBar* toolbar, UINT commandId, const std::string& name, int imageIndex,
                            int buttonType);
  // Image i shows the image of imageIds[i]; mode 0 normal, 1 hot, 2
  // disabled. The caller gives it back with ReleaseImageList.
  virtual CImageList* CreateImageList(const std::vector<UINT>& commandIds, const std::vector<int>& imageIds,
                                      int mode, int palette, int sizeClass) = 0;
  virtual void ReleaseImageList(CImageList* list) = 0;
  // Stored current lists; none are stored here.
  virtual bool LoadToolbarDefinition(UINT toolbarId, std::vector<UINT>& commands);
  virtual bool SaveToolbarDefinition(UINT toolbarId, const std::vector<UINT>& commands);

  // Declares tool bar `toolbarId` with the 0-ended `commands` as its default
  // list; the current list is a stored one whose entries (other than -1) are
  // all commands of the set, else the default.
  void AddToolbarDefinition(UINT toolbarId, const UINT* commands);
  bool GetToolbarIds(std::vector<UINT>& ids) const;
  // Clear `commands`, then copy the current (default) list; false when undefined.
  bool GetToolbarDefinition(UINT toolbarId, std::vector<UINT>& commands) const;
  bool GetDefaultToolbarDefinition(UINT toolbarId, std::vector<UINT>& commands) const;
  // Replaces the current list, stores it, and rebuilds `toolbar` (when
  // given) at the size class of its images. False when undefined.
  bool SetToolbarDefinition(UINT toolbarId, const std::vector<UINT>& commands, CDynamicToolBar* toolbar);
  // Fills `toolbar`, or a new bar (not visible) when null, from the current
  // list; entries that are not commands are skipped. Null when undefined.
  CDynamicToolBar* BuildToolbar(CWnd* parent, UINT toolbarId, int sizeClass, CDynamicToolBar* toolbar, int palette);
  // A new bar for every defined tool bar, ascending, appended to `toolbars`;
  // whether the list ends up non-empty.
  bool BuildToolbars(CWnd* parent, int sizeClass, std::vector<CDynamicToolBar*>& toolbars, int palette);
  // New image lists for the buttons of `toolbar`; false without a bar.
  bool RefreshToolbarImages(CDynamicToolBar* toolbar, int palette);
  // One normal image list (class 0, palette 0) for the commands of the
  // 0-ended `toolbarIds`, image i belonging to commandIds[i] (appended).
  CImageList* CreateToolbarsImageList(const UINT* toolbarIds, std::vector<UINT>& commandIds);

  CCommandSetBase* m_commandSet;
  std::map<UINT, std::vector<UINT>> m_definitions;
  std::map<UINT, std::vector<UINT>> m_defaultDefinitions;
};

}  // namespace Zav::UI::Customizable
