// Command set and toolbar definition: the tables, the size classes, and
// building tool bars and image lists from them.
#include "display/controls/toolbar_definition.h"

namespace Zav::UI::Customizable {

namespace {

// Keeps commands with their image and button type, keeps toolbars as lists of command ids, and
// turns both into tool bars. Commands must be in the set before toolbars are added or built,
// because entries are looked up in it then. AddToolbarDefinition prefers a usable stored layout to
// the given one, BuildToolbar turns the current layout into image lists and buttons, and
// SetToolbarDefinition replaces it and refills an existing bar. A button's image index is its
// place among the bar's commands, separators not counted, and RefreshToolbarImages depends on that
// too.
constexpr SIZE kButtonSizes[] = {{23, 22}, {31, 31}, {39, 39}, {55, 55}, {71, 71}};
constexpr SIZE kImageSizes[] = {{16, 15}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};

// A class outside 0..4 falls back to 0, which keeps the table lookups in bounds.
int UsableClass(int sizeClass) { return sizeClass >= 1 && sizeClass <= 4 ? sizeClass : 0; }

}  // namespace

SIZE ToolbarButtonSize(int sizeClass) { return kButtonSizes[UsableClass(sizeClass)]; }
SIZE ToolbarImageSize(int sizeClass) { return kImageSizes[UsableClass(sizeClass)]; }

// Inverse of ToolbarImageSize. A width between two classes goes to the smaller, so 40 gives class
// 2, and the 0 of a bar without images gives class 0.
int SizeClassForImageWidth(int width) {
  if (width < 24) return 0;
  if (width < 32) return 1;
  if (width < 48) return 2;
  if (width < 64) return 3;
  return 4;
}

// ---- Command set -----------------------------------------------------------------

void CCommandSetBase::DefineToolbars(CToolbarDefinitionBase* /*definition*/) {}

// An id already present is overwritten; SetCommand, by contrast, refuses an id that is not there
// yet.
bool CCommandSetBase::AddCommand(UINT id, const std::string& name, int imageId, int buttonType, int flags) {
  m_commands[id] = CommandEntry{id, name, imageId, buttonType, flags};
  return true;
}

bool CCommandSetBase::GetCommand(UINT id, std::string& name, int& imageId, int& buttonType) const {
  int flags = 0;
  return GetCommand(id, name, imageId, buttonType, flags);
}

bool CCommandSetBase::GetCommand(UINT id, std::string& name, int& imageId, int& buttonType, int& flags) const {
  const auto found = m_commands.find(id);
  // For an unknown id the output arguments keep the caller's values.
  if (found == m_commands.end()) return false;
  name = found->second.name;
  imageId = found->second.imageId;
  buttonType = found->second.buttonType;
  flags = found->second.flags;
  return true;
}

bool CCommandSetBase::SetCommand(UINT id, const std::string& name, int imageId, int buttonType, int flags) {
  const auto found = m_commands.find(id);
  if (found == m_commands.end()) return false;
  found->second = CommandEntry{id, name, imageId, buttonType, flags};
  return true;
}

// Appends to `ids` without clearing it and skips commands with flag value 1. The result says
// whether the set holds commands at all, so it is true even when all of them were skipped.
bool CCommandSetBase::CollectCommandIds(std::vector<UINT>& ids) const {
  for (const auto& [id, entry] : m_commands)
    if ((entry.flags & 1) == 0) ids.push_back(id);
  return !m_commands.empty();
}

// Unlike CollectCommandIds, this clears `ids` first and also skips flag value 2: a command with
// flags 2 is collected there and left out here.
bool CCommandSetBase::CollectUnflaggedCommandIds(std::vector<UINT>& ids) const {
  ids.clear();
  for (const auto& [id, entry] : m_commands)
    if ((entry.flags & 3) == 0) ids.push_back(id);
  return !m_commands.empty();
}

bool CCommandSetBase::CollectCommandIdsIn(const std::set<UINT>& filter, std::vector<UINT>& ids) const {
  for (const auto& [id, entry] : m_commands)
    if ((entry.flags & 1) == 0 && filter.count(id) != 0) ids.push_back(id);
  return !m_commands.empty();
}

// Appends one name per id, an empty one for an unknown id, so that the new names stay in step with
// `ids`. False when at least one id was unknown.
bool CCommandSetBase::GetCommandNames(const std::vector<UINT>& ids, std::vector<std::string>& names) const {
  bool all = true;
  for (const UINT id : ids) {
    const auto found = m_commands.find(id);
    all = all && found != m_commands.end();
    names.push_back(found != m_commands.end() ? found->second.name : std::string());
  }
  return all;
}

// Pairs up like GetCommandNames, with image id 0 for an unknown id; CreateToolbarsImageList needs
// those placeholders.
bool CCommandSetBase::GetImageIds(const std::vector<UINT>& ids, std::vector<int>& imageIds) const {
  bool all = true;
  for (const UINT id : ids) {
    const auto found = m_commands.find(id);
    all = all && found != m_commands.end();
    imageIds.push_back(found != m_commands.end() ? found->second.imageId : 0);
  }
  return all;
}

bool CCommandSetBase::GetButtonTypes(const std::vector<UINT>& ids, std::vector<int>& types) const {
  bool all = true;
  for (const UINT id : ids) {
    const auto found = m_commands.find(id);
    all = all && found != m_commands.end();
    types.push_back(found != m_commands.end() ? found->second.buttonType : 0);
  }
  return all;
}

// ---- Toolbar definition --------------------------------------------------------------

void CToolbarDefinitionBase::OnRebuildToolbar(CDynamicToolBar* /*toolbar*/) {}

void CToolbarDefinitionBase::OnToolbarBuilt(UINT /*toolbarId*/, CDynamicToolBar* /*toolbar*/) {}

// The false makes AddToolbarDefinition fall back to the commands it was given.
bool CToolbarDefinitionBase::LoadToolbarDefinition(UINT /*toolbarId*/, std::vector<UINT>& /*commands*/) {
  return false;
}

bool CToolbarDefinitionBase::SaveToolbarDefinition(UINT /*toolbarId*/, const std::vector<UINT>& /*commands*/) {
  return false;
}

LRESULT CToolbarDefinitionBase::AddButton(CDynamicToolBar* toolbar, UINT commandId, const std::string& /*name*/,
                                          int imageIndex, int buttonType) {
  if (toolbar == nullptr) return 0;
  TBBUTTON button{};
  button.idCommand = static_cast<int>(commandId);
  // Without TBSTATE_ENABLED the button starts out disabled.
  button.fsState = 0;
  button.dwData = 0;
  button.iString = -1;
  switch (buttonType) {
    case kButtonPlain:
      button.iBitmap = imageIndex;
      button.fsStyle = TBSTYLE_BUTTON;
      break;
    case kButtonDropDownArrow:
      // The mask of 0 replaces the bar's whole extended style. The style belongs to the bar, not
      // to one button, so kButtonDropDown buttons on the same bar get the separate arrow too.
      toolbar->SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(TBSTYLE_EX_DRAWDDARROWS));
      [[fallthrough]];
    case kButtonDropDown:
      button.iBitmap = imageIndex;
      button.fsStyle = TBSTYLE_DROPDOWN;
      break;
    default:
      button.iBitmap = -1;
      button.fsStyle = TBSTYLE_SEP;
      break;
  }
  return toolbar->SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
}

// The given list ends at a 0, and a null pointer counts as an empty list. A stored layout wins
// only when each entry is a separator or a command of the set; a single unknown id discards it
// whole. The given list becomes the default either way.
void CToolbarDefinitionBase::AddToolbarDefinition(UINT toolbarId, const UINT* commands) {
  std::vector<UINT> given;
  for (const UINT* entry = commands; entry != nullptr && *entry != 0; ++entry) given.push_back(*entry);
  std::vector<UINT> stored;
  bool usable = LoadToolbarDefinition(toolbarId, stored);
  if (usable) {
    for (const UINT entry : stored) {
      if (entry != kSeparatorEntry && (m_commandSet == nullptr || !m_commandSet->HasCommand(entry))) {
        usable = false;
        break;
      }
    }
  }
  m_definitions[toolbarId] = usable ? stored : given;
  m_defaultDefinitions[toolbarId] = given;
}

bool CToolbarDefinitionBase::GetToolbarIds(std::vector<UINT>& ids) const {
  ids.clear();
  for (const auto& entry : m_definitions) ids.push_back(entry.first);
  return !ids.empty();
}

bool CToolbarDefinitionBase::GetToolbarDefinition(UINT toolbarId, std::vector<UINT>& commands) const {
  commands.clear();
  const auto found = m_definitions.find(toolbarId);
  if (found == m_definitions.end()) return false;
  commands = found->second;
  return true;
}

bool CToolbarDefinitionBase::GetDefaultToolbarDefinition(UINT toolbarId, std::vector<UINT>& commands) const {
  commands.clear();
  const auto found = m_defaultDefinitions.find(toolbarId);
  if (found == m_defaultDefinitions.end()) return false;
  commands = found->second;
  return true;
}

// Replaces the current layout of a known toolbar and leaves the default alone. The result of the
// save is not looked at, so the new layout applies even when it was not stored.
bool CToolbarDefinitionBase::SetToolbarDefinition(UINT toolbarId, const std::vector<UINT>& commands,
                                                  CDynamicToolBar* toolbar) {
  const auto found = m_definitions.find(toolbarId);
  if (found == m_definitions.end()) return false;
  found->second = commands;
  SaveToolbarDefinition(toolbarId, commands);
  if (toolbar != nullptr) {
    // Taken from the bar's present images before the rebuild replaces them, so the bar keeps its
    // size class.
    const int sizeClass = SizeClassForImageWidth(toolbar->GetImageWidth());
    OnRebuildToolbar(toolbar);
    // The remaining buttons move down after each deletion, so index 0 is deleted until the call
    // fails on an empty bar.
    while (toolbar->SendMessage(TB_DELETEBUTTON, 0, 0) != 0) {
    }
    BuildToolbar(toolbar->GetOwnerWindow(), toolbarId, sizeClass, toolbar, 0);
  }
  return true;
}

CDynamicToolBar* CToolbarDefinitionBase::BuildToolbar(CWnd* parent, UINT toolbarId, int sizeClass,
                                                      CDynamicToolBar* toolbar, int palette) {
  const auto found = m_definitions.find(toolbarId);
  if (found == m_definitions.end()) return nullptr;
  // Only entries that are commands of the set get buttons and images, so
  // the image indices and the lists stay aligned.
  struct Entry {
    UINT id;
    std::string name;
    int imageId;
    int type;
  };
  std::vector<Entry> entries;
  std::vector<UINT> commandIds;
  std::vector<int> imageIds;
  for (const UINT id : found->second) {
    if (id == kSeparatorEntry) {
      entries.push_back(Entry{id, "Separator", 0, kButtonSeparator});
      continue;
    }
    Entry entry{id, {}, 0, 0};
    // A layout of command A, a separator, an unknown id and command B ends up with three entries
    // but two images: A gets image 0 and B image 1.
    if (m_commandSet == nullptr || !m_commandSet->GetCommand(id, entry.name, entry.imageId, entry.type)) continue;
    entries.push_back(entry);
    commandIds.push_back(id);
    imageIds.push_back(entry.imageId);
  }
  CImageList* normal = CreateImageList(commandIds, imageIds, 0, palette, sizeClass);
  CImageList* hot = CreateImageList(commandIds, imageIds, 1, palette, sizeClass);
  CImageList* disabled = CreateImageList(commandIds, imageIds, 2, palette, sizeClass);
  if (toolbar == nullptr) {
    toolbar = new CDynamicToolBar;
    constexpr DWORD kControlStyle = TBSTYLE_FLAT | TBSTYLE_TOOLTIPS;
    constexpr DWORD kStyle = WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY |
                             CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
    static_assert(kControlStyle == 0x900 && kStyle == 0x40402834, "the tool bar's creation styles");
    // The style lacks WS_VISIBLE, so a new bar starts hidden. An existing bar skips this step, and
    // `parent` is then unused.
    toolbar->CreateEx(parent, kControlStyle, kStyle, CRect(0, 0, 0, 0), toolbarId);
  }
  toolbar->SetSizes(ToolbarButtonSize(sizeClass), ToolbarImageSize(sizeClass));
  toolbar->SetImageLists(normal, hot, disabled);
  // The bar holds its own duplicates by now, so the lists made here can go.
  ReleaseImageList(normal);
  ReleaseImageList(hot);
  ReleaseImageList(disabled);
  int imageIndex = 0;
  for (const Entry& entry : entries) {
    if (entry.id == kSeparatorEntry) {
      AddButton(toolbar, 0, entry.name, 0, kButtonSeparator);
    } else {
      AddButton(toolbar, entry.id, entry.name, imageIndex, entry.type);
      ++imageIndex;
    }
  }
  OnToolbarBuilt(toolbarId, toolbar);
  return toolbar;
}

// Appends to `toolbars`; the result tells whether the vector holds a bar afterwards, those from
// earlier calls included.
bool CToolbarDefinitionBase::BuildToolbars(CWnd* parent, int sizeClass, std::vector<CDynamicToolBar*>& toolbars,
                                           int palette) {
  for (const auto& entry : m_definitions) {
    if (CDynamicToolBar* toolbar = BuildToolbar(parent, entry.first, sizeClass, nullptr, palette)) {
      toolbars.push_back(toolbar);
    }
  }
  return !toolbars.empty();
}

bool CToolbarDefinitionBase::RefreshToolbarImages(CDynamicToolBar* toolbar, int palette) {
  if (toolbar == nullptr) return false;
  const int sizeClass = SizeClassForImageWidth(toolbar->GetImageWidth());
  std::vector<UINT> buttons;
  // The pictures follow the buttons on the bar, not the layout in m_definitions, and the buttons
  // keep their image indices. The new lists match those indices as long as each button's command
  // is still in the set.
  toolbar->GetButtonIds(buttons);
  std::vector<UINT> commandIds;
  std::vector<int> imageIds;
  for (const UINT id : buttons) {
    std::string name;
    int imageId = 0;
    int type = 0;
    if (m_commandSet == nullptr || !m_commandSet->GetCommand(id, name, imageId, type)) continue;
    commandIds.push_back(id);
    imageIds.push_back(imageId);
  }
  CImageList* normal = CreateImageList(commandIds, imageIds, 0, palette, sizeClass);
  CImageList* hot = CreateImageList(commandIds, imageIds, 1, palette, sizeClass);
  CImageList* disabled = CreateImageList(commandIds, imageIds, 2, palette, sizeClass);
  toolbar->SetImageLists(normal, hot, disabled);
  if (toolbar->m_hWnd != nullptr) toolbar->Invalidate(TRUE);
  ReleaseImageList(normal);
  ReleaseImageList(hot);
  ReleaseImageList(disabled);
  return true;
}

// Takes a list of toolbar ids that ends at 0, skips unknown toolbars and appends the commands of
// the others. A command on two bars is listed twice. An id unknown to the set keeps its place with
// image id 0, whereas BuildToolbar drops it, so `commandIds` and `imageIds` run in step. Ids
// already in the vector are included.
CImageList* CToolbarDefinitionBase::CreateToolbarsImageList(const UINT* toolbarIds, std::vector<UINT>& commandIds) {
  for (const UINT* toolbar = toolbarIds; toolbar != nullptr && *toolbar != 0; ++toolbar) {
    const auto found = m_definitions.find(*toolbar);
    if (found == m_definitions.end()) continue;
    for (const UINT id : found->second)
      if (id != kSeparatorEntry) commandIds.push_back(id);
  }
  std::vector<int> imageIds;
  if (m_commandSet != nullptr) {
    m_commandSet->GetImageIds(commandIds, imageIds);
  } else {
    imageIds.assign(commandIds.size(), 0);
  }
  return CreateImageList(commandIds, imageIds, 0, 0, 0);
}

}  // namespace Zav::UI::Customizable
