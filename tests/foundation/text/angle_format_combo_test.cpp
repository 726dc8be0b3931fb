// The angle-form choice: which forms each mode offers, in which order, with
// which precision, and that a refill replaces what was there.
#include "foundation/text/angle_format_combo.h"

#include "platform/mfc/combo_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills a combo box, reads it back as pairs of label and form number, and compares these in order
// with a table per mode. One combo box serves every mode and starts with a stray entry, so a fill
// that appended instead of replacing would show up as a wrong count.
struct Item {
  CString label;
  DWORD_PTR form;
};

std::vector<Item> Items(const CComboBox& combo) {
  std::vector<Item> items;
  for (int i = 0; i < combo.GetCount(); ++i) {
    Item item;
    combo.GetLBText(i, item.label);
    // The form number travels as item data because it differs from the position: in mode 1 the
    // first item carries form 5.
    item.form = combo.GetItemData(i);
    items.push_back(item);
  }
  return items;
}

TEST(AngleFormatCombo, ModesOfferTheirForms) {
  const struct {
    unsigned mode;
    std::vector<std::pair<const char*, DWORD_PTR>> expected;
  } cases[] = {
      {0, {{"ddd;mm;ss.sss H", 0}, {"ddd;mm.mmmmm H", 1}, {"+ddd.ddddddd", 2}}},
      {1,
       {{"ddd;mm;ss.sssss H", 5},
        {"ddd;mm;ss.sss H", 0},
        {"ddd;mm.mmmmmmm H", 6},
        {"ddd;mm.mmmmm H", 1},
        {"+ddd.ddddddddd", 7},
        {"+ddd.ddddddd", 2}}},
      {2,
       {{"ddd;mm;ss.sssssss H", 5},
        {"ddd;mm;ss.sssss H", 0},
        {"ddd;mm.mmmmmmmmm H", 6},
        {"ddd;mm.mmmmmmm H", 1},
        {"+ddd.ddddddddddd", 7},
        {"+ddd.ddddddddd", 2}}},
  };
  CComboBox combo;
  combo.AddString("left over");
  for (const auto& c : cases) {
    FillAngleFormatCombo(&combo, c.mode);  // each fill replaces the one before
    const std::vector<Item> items = Items(combo);
    // This must stop the test, since the loop below indexes the expected list by item position and
    // would run past its end if the fill gave too many items.
    ASSERT_EQ(c.expected.size(), items.size()) << c.mode;
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_STREQ(c.expected[i].first, items[i].label) << c.mode << " " << i;
      EXPECT_EQ(c.expected[i].second, items[i].form) << c.mode << " " << i;
    }
  }
  FillAngleFormatCombo(&combo, 7);  // any mode above 2 is mode 2
  EXPECT_STREQ("ddd;mm;ss.sssssss H", Items(combo).front().label);
}

TEST(AngleFormatCombo, NullComboDoesNothing) { FillAngleFormatCombo(nullptr, 2); }

}  // namespace
