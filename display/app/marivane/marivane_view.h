// CMarivaneView: the depth plot. Here the two update hints by which the
// document's changes reach it: hint 1 (the worker's configuration was read:
// the display records are rebuilt) and hint 7 (a new fix). A plain background
// and the latest depths are drawn until the plot itself is built.
#pragma once

#include "display/framework/dsp_view.h"

class CMarivaneDoc;

class CMarivaneView : public CDspView {
    DECLARE_DYNCREATE(CMarivaneView)

public:
    // The framework's handling first; then hint 1 (ApplyConfiguration when
    // the frame found no stored settings; under the lock the records of
    // every entry, the water-column settings, UpdateTitle) and hint 7
    // (AddFix).
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void DrawBackground(CDC* dc) override;
    void DrawData(CDC* dc) override;

    // Hint 1 on `doc`, `firstShow` as the frame's m_bFirstShow.
    static void ApplyConfigurationHint(CMarivaneDoc& doc, bool firstShow);

protected:
    CMarivaneDoc* Document() const;
};
