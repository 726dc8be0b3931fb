// The S-52 and the standard colour combos: their items, selection by value
// and name, the colour-name file reader and the owner drawing they share.
#include "display/controls/color_selector_combos.h"

#include <cctype>
#include <cstdlib>

#include "display/controls/s52_colors.h"
#include "foundation/files/standard_folder_layout.h"
#include "platform/gdi/system_look.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/stdio_file.h"
#include "resources/strings_display.h"

namespace {

// Fills, searches and paints two colour combos whose items each carry a number as item data. A
// shared base fills the list once through the subclass's AddItems, selects by data or text, and
// asks SwatchColor what to paint for an item. The S-52 list stores tokens and looks up their
// colour in the current palette at each painting, while the standard list stores the RGB colour
// itself. Standard names come from a text file with fixed columns when one is found, else from a
// built-in table.
constexpr int kSwatchInset = 2;
constexpr int kTextInset = 2;

}  // namespace

// ---- Common behaviour ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorSelectorBase, CComboBox)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CColorSelectorBase::GetSelectedColor() {
  const int selection = GetCurSel();
  // 0 is also real item data, the first S-52 token and RGB black, so the result alone does not
  // show that nothing is selected.
  if (selection < 0) return 0;
  return static_cast<int>(GetItemData(selection));
}

int CColorSelectorBase::SelectColor(int value) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(GetItemData(i)) == value) return SetCurSel(i);
  }
  // The count is one past the last index, so it cannot be mistaken for the index of a selected
  // item.
  return count;
}

CString CColorSelectorBase::GetSelectedName() {
  // Emptied first, or the name from an earlier call would be returned when nothing is selected.
  m_selectedText.Empty();
  const int selection = GetCurSel();
  if (selection >= 0) GetLBText(selection, m_selectedText);
  return m_selectedText;
}

void CColorSelectorBase::SelectByName(const char* name) {
  if (name == nullptr) return;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    GetLBText(i, text);
    if (text.CompareNoCase(name) == 0) {
      SetCurSel(i);
      return;
    }
  }
}

void CColorSelectorBase::Fill() {
  // The flag decides, not the number of items, so a list whose items were deleted later is not
  // filled again.
  if (m_filled) return;
  AddItems();
  m_filled = TRUE;
}

int CColorSelectorBase::AddItem(LPCSTR name, DWORD_PTR data) {
  const int index = AddString(name);
  // A sorted combo may put the string anywhere, so the data must go to the index returned. The two
  // error codes are negative and are no index.
  if (index != CB_ERR && index != CB_ERRSPACE) SetItemData(index, data);
  return index;
}

// Serves a combo box that a dialog has already created: its WM_CREATE is past when the object is
// attached, so OnCreate cannot do the filling.
void CColorSelectorBase::PreSubclassWindow() {
  Fill();
  CComboBox::PreSubclassWindow();
  SetCurSel(0);
}

int CColorSelectorBase::OnCreate(LPCREATESTRUCT create) {
  // The base class goes first, and its -1 is passed on because that answer makes the creation of
  // the window fail. Should PreSubclassWindow have filled the list already, Fill adds nothing.
  if (CComboBox::OnCreate(create) == -1) return -1;
  Fill();
  SetCurSel(0);
  return 0;
}

void CColorSelectorBase::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw == nullptr) return;
  CDC dc;
  dc.Attach(draw->hDC);
  const CRect r(draw->rcItem);

  COLORREF background = GetSysColor(COLOR_WINDOW);
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  if (draw->itemState & ODS_SELECTED) {
    background = GetSysColor(COLOR_HIGHLIGHT);
    // The complement flips the unused top byte as well, and the mask clears it again: black text
    // 0x000000 becomes white 0xFFFFFF.
    text = ~GetSysColor(COLOR_WINDOWTEXT) & 0x00FFFFFFu;
  }
  dc.SetBkColor(background);
  dc.FillSolidRect(&r, background);
  if (draw->itemState & ODS_FOCUS) dc.DrawFocusRect(&r);

  CRect swatch(r);
  swatch.DeflateRect(kSwatchInset, kSwatchInset);
  swatch.right = r.Width() / 4;

  // An itemID of -1 means there is no item, as in an empty list; then only the background and the
  // focus rectangle are drawn, as there is no text to fetch.
  if (static_cast<int>(draw->itemID) != -1) {
    CString name;
    GetLBText(static_cast<int>(draw->itemID), name);
    // A disabled list shows no colour to choose: swatch and name alike take
    // the colour of inactive text.
    COLORREF swatchColor = SwatchColor(draw->itemData);
    if (draw->itemState & ODS_DISABLED) swatchColor = text = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    dc.SetTextColor(text);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(r.left + kTextInset + r.Width() / 4, r.top + kTextInset, name);
    dc.SetBkMode(oldMode);
    CBrush fill(swatchColor);
    dc.FillRect(&swatch, &fill);
    // The stock brush belongs to the system, so it is only wrapped here and must not be deleted.
    dc.FrameRect(&swatch, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  }
  // The device context was lent by the sender of the message; without this the destructor of `dc`
  // would delete it.
  dc.Detach();
}

// ---- S-52 colours -------------------------------------------------------------------------

const CCmbS52ColorSelector::Item CCmbS52ColorSelector::kItems[24] = {
    {50260, 0},  {50266, 6},  {50264, 4},  {50268, 8},  {50262, 2},  {50274, 14}, {50284, 23}, {50273, 13},
    {50272, 12}, {50276, 16}, {50270, 10}, {50278, 18}, {50277, 17}, {50279, 19}, {50267, 7},  {50280, 20},
    {50265, 5},  {50269, 9},  {50263, 3},  {50281, 22}, {50275, 15}, {50271, 11}, {50282, 21}, {50261, 1},
};

CCmbS52ColorSelector::CCmbS52ColorSelector(int palette) : m_palette(palette) {}

CCmbS52ColorSelector::~CCmbS52ColorSelector() = default;

void CCmbS52ColorSelector::SetPalette(int palette) {
  if (palette < 0 || palette >= kS52PaletteCount) return;
  // Items hold tokens and not colours, so a new palette needs no refill and shows when an item is
  // next painted.
  m_palette = palette;
  Fill();
}

void CCmbS52ColorSelector::AddItems() {
  // The table's order is not the order of the tokens: its second item has token 6. Code that wants
  // a colour must go by item data, not by position.
  for (const Item& item : kItems) {
    CString name;
    name.LoadString(item.nameId);
    AddItem(name, static_cast<DWORD_PTR>(item.token));
  }
}

COLORREF CCmbS52ColorSelector::SwatchColor(DWORD_PTR data) const {
  return GetS52Color(static_cast<int>(data), m_palette);
}

// ---- Standard colours ---------------------------------------------------------------------

const CCmbColorSelector::Item CCmbColorSelector::kBuiltInColors[16] = {
    {50208, RGB(0, 0, 0)},       {50210, RGB(0, 0, 128)},   {50212, RGB(0, 128, 0)},     {50215, RGB(0, 128, 128)},
    {50218, RGB(128, 0, 0)},     {50221, RGB(128, 0, 128)}, {50224, RGB(128, 128, 0)},   {50226, RGB(192, 192, 192)},
    {50228, RGB(128, 128, 128)}, {50230, RGB(0, 0, 255)},   {50232, RGB(0, 255, 0)},     {50234, RGB(0, 255, 255)},
    {50236, RGB(255, 0, 0)},     {50238, RGB(255, 0, 255)}, {50240, RGB(255, 255, 0)},   {50242, RGB(255, 255, 255)},
};

CCmbColorSelector::~CCmbColorSelector() = default;

int CCmbColorSelector::AddColor(const char* name, COLORREF color) { return AddItem(name, color); }

BOOL CCmbColorSelector::DeleteColor(COLORREF color) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    if (static_cast<COLORREF>(GetItemData(i)) == color) {
      // Deleting moves the later items down and makes `count` stale, so the loop has to end here.
      DeleteString(static_cast<UINT>(i));
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmbColorSelector::DeleteColorByName(const char* name) {
  if (name == nullptr) return FALSE;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    GetLBText(i, text);
    if (text.CompareNoCase(name) == 0) {
      // Returns at once for the same reason as DeleteColor; a second item of the same name stays.
      DeleteString(static_cast<UINT>(i));
      return TRUE;
    }
  }
  return FALSE;
}

void CCmbColorSelector::AddItems() {
  CString fileName;
  fileName.LoadString(IDS_RGB_FILE_NAME);
  std::string path;
  if (FindFileInStandardFolders(fileName.GetString(), path)) {
    for (const Zav::display::NamedColor& color : Zav::display::ReadColorNameFile(path)) {
      AddColor(color.name.c_str(), color.color);
    }
    // A file that is found settles the matter, even when it yields no colour; the built-in table
    // serves only when the search fails.
    return;
  }
  for (const Item& item : kBuiltInColors) {
    CString name;
    name.LoadString(item.nameId);
    AddColor(name, item.color);
  }
}

COLORREF CCmbColorSelector::SwatchColor(DWORD_PTR data) const { return static_cast<COLORREF>(data); }

// ---- The colour-name file ------------------------------------------------------------------

namespace Zav::display {

namespace {

// atoi of the characters [first, first + 3) that the line has, modulo 256.
int ColumnValue(const std::string& line, std::size_t first) {
  // substr throws when it starts beyond the end of the string. ParseColorNameLine asks only about
  // lines longer than 12 characters, so its three columns pass this test.
  if (first >= line.size()) return 0;
  const std::string digits = line.substr(first, 3);
  // Text that is no number gives 0, and "300" gives 44. The remainder keeps the sign in C++, so
  // "-1" stays -1 until the next line makes it 255.
  const int value = std::atoi(digits.c_str()) % 256;
  return value < 0 ? value + 256 : value;
}

// isspace is undefined for negative arguments, which bytes above 127 would be where char is
// signed; hence the cast.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool ParseColorNameLine(const std::string& line, NamedColor& color) {
  constexpr std::size_t kNameColumn = 12;
  if (line.empty() || line.front() == '!') return false;
  // At least one character must stand in the name column, so the shortest line accepted has 13.
  if (line.size() <= kNameColumn) return false;
  std::size_t begin = kNameColumn;
  std::size_t end = line.size();
  while (begin < end && IsBlank(line[begin])) ++begin;
  while (end > begin && IsBlank(line[end - 1])) --end;
  if (begin == end) return false;
  // `color` is written only from here on, so a refused line leaves the caller's value as it was.
  color.name = line.substr(begin, end - begin);
  const int red = ColumnValue(line, 0);
  const int green = ColumnValue(line, 4);
  const int blue = ColumnValue(line, 8);
  // COLORREF keeps red in the lowest byte. Columns "255", "128" and "  0" give 0x0080FF. Each
  // value is within 0 to 255, so the parts cannot overlap.
  color.color = static_cast<COLORREF>(red | (green << 8) | (blue << 16));
  return true;
}

std::vector<NamedColor> ReadColorNameFile(const std::string& path) {
  std::vector<NamedColor> colors;
  CStdioFile file;
  // A file that does not open gives the same empty list as one without colours, so the caller
  // cannot tell them apart.
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) return colors;
  try {
    CString line;
    while (file.ReadString(line)) {
      NamedColor color;
      // The length is passed along so that a zero byte inside the line does not cut it short.
      if (ParseColorNameLine(std::string(line.GetString(), static_cast<std::size_t>(line.GetLength())), color)) {
        colors.push_back(std::move(color));
      }
    }
  } catch (CException* failure) {
    // MFC exceptions are caught by pointer and released with their own Delete, which knows whether
    // the object is on the heap.
    failure->Delete();  // what was read before the failure stays
  }
  return colors;
}

}  // namespace Zav::display
