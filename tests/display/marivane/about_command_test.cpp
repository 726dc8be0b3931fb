// The program's Help -> About command: through the application's message
// map it shows the plain about box with the application's name and the
// program's path, and ignores the box's result.
#include <gtest/gtest.h>

#include <string>

#include "display/app/marivane/marivane_app.h"
#include "display/controls/about_box.h"
#include "platform/mfc/dialog.h"

namespace {

constexpr UINT kAboutCommand = 57664;

TEST(MarivaneAbout, TheAboutCommandShowsThePlainBoxWithTheApplicationsName)
{
    CMarivaneApp app;
    bool plain = false;
    std::string name, modulePath, caption;
    int shown = 0;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        ++shown;
        if (auto* box = dynamic_cast<CAboutBoxDlg*>(&d)) {
            plain = true;
            name = box->m_appName;
            modulePath = box->m_modulePath;
        }
        CString text;
        d.GetWindowText(text);
        caption = text;
        d.EndDialog(IDCANCEL);  // the command does not look at the result
    });
    EXPECT_TRUE(app.OnCmdMsg(kAboutCommand, CN_COMMAND, nullptr, nullptr));
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_EQ(1, shown);
    EXPECT_TRUE(plain);
    EXPECT_EQ(std::string(app.m_pszAppName), name);
    EXPECT_EQ("About " + std::string(app.m_pszAppName), caption);
    EXPECT_EQ(std::string(GetModulePath(nullptr)), modulePath);
    EXPECT_FALSE(modulePath.empty());
}

}  // namespace
