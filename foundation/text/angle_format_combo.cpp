// The angle-form choice of the settings dialogs.
#include "foundation/text/angle_format_combo.h"

#include "foundation/text/angle_forms.h"
#include "platform/mfc/combo_box.h"

void FillAngleFormatCombo(CComboBox* combo, unsigned mode) {
  if (combo == nullptr) {
    return;
  }
  combo->ResetContent();
  const BOOL high = mode >= 2 ? TRUE : FALSE;
  // Each finer form directly above its standard counterpart.
  const struct {
    unsigned form;
    unsigned fromMode;
  } kChoices[] = {{5, 1}, {0, 0}, {6, 1}, {1, 0}, {7, 1}, {2, 0}};
  for (const auto& choice : kChoices) {
    if (mode < choice.fromMode) {
      continue;
    }
    const int item = combo->AddString(GetAngleFormatLabel(choice.form, FALSE, high));
    if (item >= 0) {
      combo->SetItemData(item, choice.form);
    }
  }
}
