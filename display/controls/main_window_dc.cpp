// The main window's device context and the menu font, shared by the menu's
// measuring and its accelerator-text alignment.
#include "display/controls/main_window_dc.h"

#include "platform/gdi/system_look.h"

namespace Zav::display {

namespace {
// The non-client metrics without the padded-border field.
constexpr UINT kNonClientMetricsSize = 340;
}  // namespace

MainWindowDC::MainWindowDC() {
  window_ = AfxGetMainWnd();
  if (window_ != nullptr) dc_ = window_->GetDC();
  if (dc_ == nullptr) {
    window_ = CWnd::GetDesktopWindow();
    dc_ = window_ != nullptr ? window_->GetDC() : nullptr;
  }
}

MainWindowDC::~MainWindowDC() {
  if (dc_ != nullptr) window_->ReleaseDC(dc_);
}

BOOL CreateMenuFont(CFont& font) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = kNonClientMetricsSize;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0)) return FALSE;
  return font.CreateFontIndirect(&metrics.lfMenuFont);
}

}  // namespace Zav::display
