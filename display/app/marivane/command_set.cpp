// The display's command table and its default tool bar.
#include "display/app/marivane/command_set.h"

#include "platform/mfc/mfc_string.h"
#include "platform/suite/zav_resource_bitmaps.h"

namespace {

// Pairs each command id with its image and feeds both to the base class on construction, taking
// names from the string table, so a new command needs a row here and a string with its id.
struct Command {
  UINT id;
  RegisteredIcons image;
};

constexpr Command kCommands[] = {
    {32772, IconViewProperties}, {32780, IconSystemProperties}, {32776, IconGrid},
    {32783, IconBigDots},        {32774, IconLines},            {32773, IconAutoRange},
    {32782, IconAnnotation},     {32781, IconColours},          {57664, IconAbout},
    {57669, IconContextHelp},    {57667, IconHelpTopics},
};

constexpr UINT kSeparator = Zav::UI::Customizable::kSeparatorEntry;
// Nine of the eleven commands are on the bar; 57664 and 57667 are in the table only.
constexpr UINT kMainToolbarList[] = {32772, 32780, kSeparator, 32776, 32783, 32774,
                                     32782, kSeparator, 32773, 32781, kSeparator, 57669, 0};

}  // namespace

CCommandSet::CCommandSet() {
  for (const Command& command : kCommands) {
    AddCommand(command.id, CommandName(command.id), command.image, Zav::UI::Customizable::kButtonPlain, 0);
  }
}

CCommandSet::~CCommandSet() = default;

void CCommandSet::DefineToolbars(Zav::UI::Customizable::CToolbarDefinitionBase* definition) {
  if (definition != nullptr) definition->AddToolbarDefinition(kMainToolbar, kMainToolbarList);
}

std::string CCommandSet::ToolTipPart(const std::string& prompt) {
  // "Show the grid\nGrid" gives "Grid"; a break at the very end gives an empty name, as substr
  // accepts a start equal to the length.
  const std::size_t lineBreak = prompt.find('\n');
  return lineBreak == std::string::npos ? prompt : prompt.substr(lineBreak + 1);
}

std::string CCommandSet::CommandName(UINT id) {
  CString text;
  text.LoadString(id);
  return ToolTipPart(std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}
