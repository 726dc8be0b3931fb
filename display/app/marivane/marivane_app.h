// CMarivaneApp: the echo-sounder display's application. It joins document,
// frame and view in the document template 128, reads the two depth-label
// options the view uses and starts the echo-sounder worker on the main
// window's document.
#pragma once

#include "display/framework/dsp_app.h"

class CMarivaneApp : public CDspApp {
public:
    static constexpr UINT kDocTemplate = 128;

    CMarivaneApp();
    ~CMarivaneApp() override;

    // In order: registry key, template, a new document whatever the command
    // line held, the framework's start, the two options, the worker. FALSE
    // when any step fails.
    BOOL InitInstance() override;
    // The two options through the registry (product 2, area 2, current
    // user, the application's name): a missing value is written back with
    // its default.
    void ReadLabelOptions();

    // Help -> About (command 57664): the about box with the application's
    // name and the program's full path (at most 260 characters), modal; its
    // result is not used.
    afx_msg void OnAppAbout();

    int m_bCenterDepthLabel = 0;
    int m_bShowUnitLabel = 1;

protected:
    DECLARE_MESSAGE_MAP()
};
