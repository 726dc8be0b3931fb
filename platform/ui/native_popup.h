// Tracked popups shown natively: the chooser of TrackPopupMenu that shows the
// popup as a wx menu over the main window and answers the chosen command.
#pragma once

namespace Zav::ui {

// Installs the native chooser (AfxWinMain does this).
void InstallNativePopupChooser();

}  // namespace Zav::ui
