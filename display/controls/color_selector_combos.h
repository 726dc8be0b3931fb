// The two owner-drawn colour lists of the display's dialogs: the 24 S-52
// colours, whose swatches are painted in the palette the display uses, and
// named RGB colours from the colour-name file "Rgb.txt" of the suite's
// standard folders, else 16 built-in colours. Both fill themselves once, when
// attached to a dialog's combo box or created, and select their first item.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/mfc_string.h"

// The operations the two lists share; a subclass adds its items in AddItems
// and tells the swatch colour of an item's data.
class CColorSelectorBase : public CComboBox {
 public:
  // Item data of the selected item; 0 without a selection.
  int GetSelectedColor();
  // Selects the first item whose data equals `value` and returns the
  // CB_SETCURSEL answer; when none does, nothing changes and the item count
  // is returned.
  int SelectColor(int value);
  // Text of the selected item, empty without one.
  CString GetSelectedName();
  // Selects the first item whose text equals `name` ignoring case; nothing
  // changes when none does.
  void SelectByName(const char* name);
  // Adds the items unless that was done before.
  void Fill();
  bool IsFilled() const { return m_filled != FALSE; }

  // Owner drawing of one item: background and text in the window colours
  // (highlight and the complement of the window text when selected), a focus
  // rectangle, the swatch (the item rectangle inset by 2 with its right edge
  // at width / 4) filled and framed black, the text at (left + 2 + width / 4,
  // top + 2); a disabled item's swatch and text in COLOR_INACTIVECAPTIONTEXT.
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 protected:
  // Adds one item: CB_ADDSTRING, then the data unless adding failed for
  // lack of space. The index, or the error.
  int AddItem(LPCSTR name, DWORD_PTR data);
  virtual void AddItems() = 0;
  virtual COLORREF SwatchColor(DWORD_PTR data) const = 0;

  void PreSubclassWindow() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  DECLARE_MESSAGE_MAP()

  BOOL m_filled = FALSE;
  CString m_selectedText;
};

// The S-52 colours in the display's order, Black first and White last, with
// their tokens as item data.
class CCmbS52ColorSelector : public CColorSelectorBase {
 public:
  // `palette`: the palette the swatches are painted in (the dialogs pass 1).
  explicit CCmbS52ColorSelector(int palette = 1);
  ~CCmbS52ColorSelector() override;

  // Only 0 to 3: the palette of the swatches, then Fill (which adds nothing
  // to a filled list). No repaint; other values are ignored.
  void SetPalette(int palette);
  int GetPalette() const { return m_palette; }

  // The string id and token of each item, in the order added.
  struct Item {
    UINT nameId;
    int token;
  };
  static const Item kItems[24];

 protected:
  void AddItems() override;
  COLORREF SwatchColor(DWORD_PTR data) const override;

 private:
  int m_palette;
};

// Named RGB colours with their COLORREF as item data.
class CCmbColorSelector : public CColorSelectorBase {
 public:
  CCmbColorSelector() = default;
  ~CCmbColorSelector() override;

  // Adds `name` with `color` as its data; the index or CB_ERR / CB_ERRSPACE.
  int AddColor(const char* name, COLORREF color);
  // Deletes the first item with that colour / that name (ignoring case);
  // FALSE when there is none.
  BOOL DeleteColor(COLORREF color);
  BOOL DeleteColorByName(const char* name);

  struct Item {
    UINT nameId;
    COLORREF color;
  };
  // The built-in colours, used without a colour-name file.
  static const Item kBuiltInColors[16];

 protected:
  void AddItems() override;
  COLORREF SwatchColor(DWORD_PTR data) const override;
};

namespace Zav::display {

struct NamedColor {
  std::string name;
  COLORREF color = 0;
};

// One line of a colour-name file (the X Window System's rgb.txt columns):
// red in characters 0-2, green 4-6, blue 8-10, each read as atoi reads and
// taken modulo 256; the name from character 12 on, trimmed of white space.
// False for an empty line, a line beginning with '!' or one without a name.
bool ParseColorNameLine(const std::string& line, NamedColor& color);
// Every colour line of the file at `path` (Windows form), in file order;
// empty when the file cannot be read.
std::vector<NamedColor> ReadColorNameFile(const std::string& path);

}  // namespace Zav::display
