// Filling a combo box with the choice of angle forms the settings dialogs
// offer (the longitude labels of the forms, each item carrying its form id).
#pragma once

class CComboBox;

// Empties the combo box, then adds, in this order, the forms 5, 0, 6, 1, 7
// and 2 (5, 6 and 7 only from mode 1 on) with their longitude labels at high
// precision from mode 2 on, standard below, each item's data its form id.
// Mode 0 offers "ddd;mm;ss.sss H", "ddd;mm.mmmmm H" and "+ddd.ddddddd". A null
// combo box does nothing.
void FillAngleFormatCombo(CComboBox* combo, unsigned mode);
