// The headless property sheet: tabs named by the pages' captions, the tab
// control reached by PSM_GETTABCONTROL, the active page, and OK that keeps
// the sheet open while the active page fails validation.
#include "platform/mfc/property_sheet.h"

#include <gtest/gtest.h>

#include "platform/mfc/data_exchange.h"
#include "tests/platform/mfc/resources/dialog_test_ids.h"

namespace {

// Runs a CPropertySheet through DoModal with an installed driver in the user's place, which reads
// the tabs, edits the page's text and presses the buttons. ValuePage ties one integer to an edit
// control with a range of 0 to 100, so the text decides whether OK is accepted. The driver must be
// installed before DoModal is called.
class ValuePage : public CPropertyPage {
 public:
  ValuePage(UINT id, int value) : CPropertyPage(id), m_value(value) {}
  int m_value;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_TEST_PAGE_VALUE, m_value);
    // The range check follows the DDX call for the same control, because a failing DDV reports on
    // the control exchanged last.
    DDV_MinMaxInt(dx, m_value, 0, 100);
  }
};

class SheetDriverScope {
 public:
  explicit SheetDriverScope(Zav::platform::PropertySheetDriver driver) {
    Zav::platform::set_property_sheet_driver(std::move(driver));
  }
  // Leaves no driver installed and does not bring back an earlier one, so these scopes must not be
  // nested.
  ~SheetDriverScope() { Zav::platform::set_property_sheet_driver(nullptr); }
};

TEST(CPropertySheet, TabsFollowThePagesAndOkSavesTheActivePage) {
  ValuePage view(IDD_TEST_PAGE_VIEW, 5);
  ValuePage system(IDD_TEST_PAGE_SYSTEM, 7);
  // The last argument is the starting page: index 1, the system page, which the driver then edits.
  CPropertySheet sheet("Settings", nullptr, 1);
  sheet.AddPage(&view);
  sheet.AddPage(&system);
  bool refused = false;
  SheetDriverScope scope([&](CPropertySheet& s) {
    EXPECT_EQ(1, s.GetActiveIndex());
    const HWND tab = reinterpret_cast<HWND>(::SendMessage(s.m_hWnd, PSM_GETTABCONTROL, 0, 0));
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(2, ::SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
    EXPECT_STREQ("View", s.GetTabControl()->GetItemText(0));
    // The active tab's text changed through the handle shows on the tab.
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>("Units");
    const int active = static_cast<int>(::SendMessage(tab, TCM_GETCURSEL, 0, 0));
    EXPECT_TRUE(::SendMessage(tab, TCM_SETITEM, static_cast<WPARAM>(active), reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ("Units", s.GetTabControl()->GetItemText(1));

    CPropertyPage* page = s.GetActivePage();
    ::SetWindowTextA(::GetDlgItem(page->m_hWnd, IDC_TEST_PAGE_VALUE), "500");
    // 500 is above the maximum of 100, so OK is refused and the sheet stays open for the second
    // try with 50.
    refused = !s.PressButton(PSBTN_OK);
    EXPECT_FALSE(s.IsEnded());
    ::SetWindowTextA(::GetDlgItem(page->m_hWnd, IDC_TEST_PAGE_VALUE), "50");
    EXPECT_TRUE(s.PressButton(PSBTN_OK));
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_TRUE(refused);
  EXPECT_EQ(50, system.m_value);
  // The view page is never made active here, so its value stays 5.
  EXPECT_EQ(5, view.m_value);
  EXPECT_EQ(nullptr, view.m_hWnd);
}

TEST(CPropertySheet, AMissingPageTemplateGivesMinusOne) {
  CPropertyPage missing(IDD_TEST_MISSING);
  CPropertySheet sheet("Broken");
  sheet.AddPage(&missing);
  SheetDriverScope scope([](CPropertySheet& s) { s.PressButton(PSBTN_OK); });
  EXPECT_EQ(-1, sheet.DoModal());
}

}  // namespace
